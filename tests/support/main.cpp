// Test entry point: an offscreen Qt application around GoogleTest.
#include "testdb.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // the module proves the installation's role password the cluster was set up with
    if (qEnvironmentVariableIsEmpty("VALTO_ROLE_PASSWORD") && !qEnvironmentVariableIsEmpty("VALTO_TEST_PGDIR"))
        qputenv("VALTO_ROLE_PASSWORD", QByteArray::fromStdString(valto::test::rolePassword()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
