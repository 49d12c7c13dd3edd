#pragma once
// Identification labels of an inpatient printed from the bed occupation map:
// the six-label and eight-label sheets through the report engine, plain-text
// labels two by two on a character printer, and label programs in EPL2 and
// ZPL sent raw to the label printer's port. Text goes out in the Windows
// code page (ZPL in UTF-8, each label saying so), every line ended by CR LF;
// no control character of the data reaches the printer.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <optional>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace etiquetainternado {

// What a label prints of one admission.
struct Dados {
    QString nome, leito, convenio, codigocps, medico, tipo, codigopac;
    QDate admissao, nasc;
    QString mae, cpf;   // the patient's, for the ZPL label
};

// The admission of a row of the map's inpatient list (NOMEPACIENTE, A_NOME,
// CONVENIO, A_DATAFAT, CODIGOCPS, NASC, MEDICO, A_TIPO, CODIGOPAC) or, with
// `ala`, of its ward list (NOMEPAC instead of NOMEPACIENTE).
Dados daLinha(const db::Query& linha, bool ala = false);
// Reads the patient's mother and CPF (bound by the patient's code).
void completaPaciente(Dados& d);

// "1" ENF, "2" APTO, "3" UTI, anything else nothing.
QString acomodacao(const QString& aTipo);

// Plain-text labels two by two; an odd quantity prints its last label alone
// in the left column. Ends with the character 26.
QByteArray textoEtiquetasTexto(const Dados& d, int quantidade, const QString& idade);
// EPL2: every label stacked in one image, 330 dots apart, printed once; the
// code page chosen first.
QByteArray textoEtiquetaEPL2(const Dados& d, int quantidade);
// ZPL: one label program per label.
QByteArray textoEtiquetaZPL(const Dados& d, int quantidade);

// The six-label sheet (A4) and the eight identical labels.
report::Document documentoEtiqueta3(const Dados& d, const QDate& hoje);

// What the six-label sheet prints of an outpatient attendance (its
// outpatient band, printed by the attendance record).
struct Ambulatorio {
    QString empresa, nome, codigocps;
    QDate nasc, data;
    QTime hora;
};
// The attendance's own patient and times, the current company's name.
Ambulatorio ambulatorioDoAtendimento(qint64 codigocps);
// Six labels of the attendance; the age in whole years at `hoje`.
report::Document documentoEtiqueta3Ambulatorio(const Ambulatorio& a, const QDate& hoje);
report::Document documentoEtiquetaUTI(const Dados& d);
// Labels of a label printer shown as pages when its port is not configured.
report::Document documentoEtiquetaImpressora(const Dados& d, int quantidade, bool zpl);

// A whole number of labels asked in a box; empty when cancelled (nothing is
// printed then) or not a whole number (which is said).
std::optional<int> perguntaQuantidade(const QString& titulo, const QString& pergunta, const QString& padrao);

// The map's buttons, for the admission given.
// "Etiqueta": the sheet or the plain-text labels the installation uses.
void etiqueta(const Dados& d);
// "TLP 2844" (EPL2) and "Bematech" (ZPL), to LPT1.
void tlp2844(const Dados& d);
void bematech(Dados d);

}  // namespace etiquetainternado
