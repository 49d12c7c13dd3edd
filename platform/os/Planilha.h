#pragma once
// Reads the cells of the first sheet of an .xlsx workbook as the sheet shows
// them: no office application is needed, only the zip container and its XML.
#include <QtCore/QHash>
#include <QtCore/QString>

namespace os {

class PlanilhaXlsx {
public:
    // What a workbook may take when inflated: in all (the parts read), and
    // per part against its packed size once it passes `semRazao` bytes. A
    // workbook beyond them is refused with the reason, before it fills the
    // memory (a few hundred kilobytes can inflate to gigabytes).
    struct Limites {
        quint64 total = 256ull * 1024 * 1024;
        double razao = 200;
        quint64 semRazao = 4ull * 1024 * 1024;
    };
    Limites limites;

    // Reads the workbook at `caminho`; false (and `erro` in the user's words)
    // when it cannot be opened or is no .xlsx workbook. Nothing is kept then.
    bool abre(const QString& caminho, QString* erro = nullptr);

    // The text of a cell (row and column from 1), empty where there is none.
    // Numbers are written with a decimal comma; cells formatted as dates as
    // dd/mm/yyyy (with the time when the format shows one); true/false as
    // "VERDADEIRO"/"FALSO".
    QString celula(int linha, int coluna) const;
    // The last row and column that hold a cell (0 for an empty sheet).
    int ultimaLinha() const { return m_linhas; }
    int ultimaColuna() const { return m_colunas; }

    // The text of a number as the sheet shows it with a decimal comma
    // ("7.5" gives "7,5", "1E-3" gives "0,001").
    static QString textoNumero(const QString& valor);
    // A date of the sheet's day count (days since 30/12/1899, the fraction
    // the time of day) as dd/mm/yyyy, with hh:mm:ss when `comHora`.
    static QString textoDataSerial(double dias, bool comHora);
    // The column number of a reference such as "AB12" (28), and its row (12).
    static bool referencia(const QString& ref, int* linha, int* coluna);

private:
    QHash<quint64, QString> m_celulas;
    int m_linhas = 0;
    int m_colunas = 0;
};

}  // namespace os
