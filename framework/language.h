#pragma once
// The module's language dispatcher: 1 Portuguese (the source texts), 2 Spanish,
// 3 English. Windows translate through tr(); switching installs the matching
// translation into the application, and Qt's own for its dialogs and standard
// buttons (file chooser, "OK"/"Cancelar").

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

namespace valto::ui {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static LanguageDispatcher &instance();
    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language);
    static QString languageName(int language);

signals:
    void languageChanged(int language);

private:
    LanguageDispatcher();
    ~LanguageDispatcher() override;
    int active_ = 1;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QTranslator> qtTranslator_;
};

// Texts of the grid toolkit, optionally replaced by "traducaodevexpress.ini"
// next to the host executable (its second language section).
class GridLocalizer {
public:
    static GridLocalizer &instance();
    bool load(const QString &iniFile);
    void clear();
    bool active() const { return active_; }
    QString text(const QString &key, const QString &fallback) const;
    QString languageName() const { return language_; }

private:
    bool active_ = false;
    QString language_;
    QHash<QString, QString> texts_;
};

} // namespace valto::ui
