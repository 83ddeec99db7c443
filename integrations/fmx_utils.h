#pragma once
// Small helpers of the traceability client: the item of a field map (dataset
// column -> JSON member and type) and a few text routines.

#include <QString>

namespace valto::integrations {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString &v) { FNomeColunaDataSet = v; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString &v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

class TFMXUtils {
public:
    // Each character's code in upper-case hex, at least two digits, joined.
    static QString StringToHex(const QString &S);
    // Pairs of hex digits as characters, without the first one, at most 100.
    // A pair that is not hex raises valto::Error.
    static QString HexToString(const QString &H);
    // Every "\uXXXX" escape as the character of its last two hex digits.
    static QString ReplaceHexToString(const QString &H);
    // The text without double quotes.
    static QString ReplaceCommaText(const QString &ALista);
    // Accented Latin letters as plain letters; anything else outside US-ASCII as "?".
    static QString RemoveAcento(const QString &AInputString);
};

} // namespace valto::integrations
