#pragma once
// The words of the skin-lesion prevention record: the Braden band of its six
// items, and the printed texts of the assessment, of the prevention measures
// and of one region's lesion. Each reads the row through a function that
// gives a column's text (empty when null) and one that gives its date.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace prevencao {

using Texto = std::function<QString(const char* coluna)>;
using Data = std::function<QDateTime(const char* coluna)>;

// The six Braden columns in the order of the window.
extern const char* const colunasBraden[6];

// The sum of the six items; none when any is empty or not a number.
std::optional<int> totalBraden(const Texto& texto);
// "10 a 12 risco elevado - Total: 11"; empty without a total.
QString faixaBraden(int total);
QString linhaBraden(const Texto& texto);

// The assessment lines beside the body pictures.
QStringList textoAvaliacao(const Texto& texto);
// The measure lines of the prescription. A date without a value prints
// nothing (never the zero date of the calendar).
QStringList textoMedidas(const Texto& texto, const Data& data);
// The schedule grid: one line per measure line after the first.
QStringList gradeAprazamento(int linhasMedidas);

// The lesion text of a region: headings are set apart.
struct LinhaLesao {
    QString texto;
    bool titulo = false;
};
std::vector<LinhaLesao> textoLesao(const Texto& texto);
// The same as rich text: headings blue and bold, the rest black.
QString lesaoHtml(const std::vector<LinhaLesao>& linhas);

}  // namespace prevencao
