#pragma once
// Reads the cells of the first sheet of an .xlsx workbook as the sheet shows
// them: no office application is needed, only the zip container and its XML.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <vector>

namespace os {

class PlanilhaXlsx {
public:
    // What a workbook may take when inflated: in all (the parts read), and
    // per part against its packed size once it passes `semRazao` bytes; and
    // what the reader keeps of it: the filled cells, the characters of one
    // cell (a spreadsheet's own limit), the bytes of all texts kept, and the
    // bytes of any one element or text of the XML on its way. The parts are
    // read as they inflate, never whole, so that what is held stays inside
    // these. A workbook beyond them is refused with the reason, before it
    // fills the memory (a few megabytes can hold millions of cells).
    struct Limites {
        quint64 total = 256ull * 1024 * 1024;
        double razao = 200;
        quint64 semRazao = 4ull * 1024 * 1024;
        qint64 celulas = 2000000;
        qint64 caracteresPorCelula = 32767;
        qint64 textos = 64ll * 1024 * 1024;
        qint64 trecho = 1024 * 1024;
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

    // A cell as kept: 16 bytes and its text's bytes in m_textos (UTF-8),
    // which cells of one shared text share.
    struct Celula {
        quint32 linha;
        quint32 coluna;
        quint32 inicio;
        quint32 tamanho;
    };

private:
    void limpa();

    std::vector<Celula> m_celulas;  // by row, then column
    QByteArray m_textos;
    int m_linhas = 0;
    int m_colunas = 0;
};

}  // namespace os
