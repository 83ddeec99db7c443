/*
 * Holds the language the module shows its texts in and the replacement texts of the grid toolkit,
 * each in its own process-wide object. Switching language takes down the installed translators,
 * loads the ones for the new number and then emits a signal, so windows that listen can translate
 * again. The grid texts come from an ini file and do not follow that switch; until one is loaded,
 * lookups give back the caller's fallback.
 */
#include "language.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace valto::ui {

LanguageDispatcher::LanguageDispatcher() = default;
LanguageDispatcher::~LanguageDispatcher() = default;

LanguageDispatcher &LanguageDispatcher::instance() {
    static LanguageDispatcher d;
    return d;
}

QString LanguageDispatcher::languageName(int language) {
    switch (language) {
    case 2: return QStringLiteral("Spanish");
    case 3: return QStringLiteral("English");
    default: return QStringLiteral("Portuguese");
    }
}

// An unlisted number, say 7, is kept as active but behaves as Portuguese: no module translation,
// and pt_BR for Qt's own texts. Without an application object just the number is stored and the
// signal sent.
void LanguageDispatcher::setActiveLanguage(int language) {
    active_ = language;
    if (QCoreApplication::instance()) {
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        const char *code = language == 2 ? "es" : language == 3 ? "en" : nullptr;
        if (code) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(QStringLiteral(":/i18n/valto_") + QLatin1String(code))) {
                // The application keeps a bare pointer and does not own the translator, so the
                // member must hold it for as long as it is installed. When the load fails nothing
                // is installed and the source texts show.
                QCoreApplication::installTranslator(t.get());
                translator_ = std::move(t);
            }
        }
        if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
        // Qt's source texts are English; Portuguese is the module's default
        const char *qt = language == 2 ? "es" : language == 3 ? nullptr : "pt_BR";
        if (qt) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(QStringLiteral("qtbase_") + QLatin1String(qt),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(t.get());
                qtTranslator_ = std::move(t);
            }
        }
    }
    emit languageChanged(language);
}

GridLocalizer &GridLocalizer::instance() {
    static GridLocalizer l;
    return l;
}

bool GridLocalizer::load(const QString &iniFile) {
    clear();
    QFile f(iniFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // Sections in file order; the translation is the second one.
    int section = -1;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            ++section;
            if (section == 1) language_ = line.mid(1, line.size() - 2);
            continue;
        }
        if (section != 1) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a". A line with no key
        // is skipped, and a repeated key keeps its last value.
        if (eq > 0) texts_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    if (section < 1) {
        clear();
        return false;
    }
    active_ = true;
    return true;
}

void GridLocalizer::clear() {
    active_ = false;
    language_.clear();
    texts_.clear();
}

QString GridLocalizer::text(const QString &key, const QString &fallback) const {
    if (!active_) return fallback;
    return texts_.value(key, fallback);
}

} // namespace valto::ui
