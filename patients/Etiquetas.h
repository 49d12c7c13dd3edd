#pragma once
// Labels of the current patient of the shared patient dataset, sent raw to
// the workstation's printer ports (os::RawPrinter): a plain text label, a
// condensed ESC/P label in two copies, and Code 39 barcode labels in ZPL II
// for a range of patient codes. Every line ends with CR LF; text goes out in
// the Windows code page (ZPL in UTF-8, each label saying so); no control
// character of the data reaches the printer.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <functional>

class QWidget;
class TEnvelope;

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace etiquetas {

// Text of the label "Etiqueta 2": the detailed one when `simples`, else the
// short one with the company's name and the day.
QByteArray textoEtiqueta2(const db::Query& paciente, bool simples, const QString& razaoSocial, const QDate& hoje);
// Text of the condensed label, its block twice; `convenio` is the insurer
// as the patient form shows it.
QByteArray textoEtiquetaCondensada(const db::Query& paciente, const QString& convenio, const QDate& hoje);
// ZPL II of one barcode label (a row with CODIGOPAC, A_NOME, MATRICULA,
// SEXO, MAE, NASC).
QByteArray textoEtiquetaZPL(const db::Query& linha);

// One page a label of the rows (CODIGOPAC, A_NOME, MATRICULA, SEXO, MAE,
// NASC) with the code as a Code 39 bar code: what the barcode labels show
// when no label printer is configured.
report::Document documentoEtiquetasCodigo(db::Query& linhas);
// Who shows a label offered as preview/PDF (unset: the preview window).
std::function<void(const report::Document&)>& mostraEtiqueta();

// Sends a label's bytes to a printer port of config.ini [portas]; a port
// that is not configured offers `visual` (preview, print, PDF) instead,
// after saying where ports are set. Without `visual` the port must exist.
void envia(const QString& porta, const QByteArray& bytes, const std::function<report::Document()>& visual);
// The lines of a text label as a page of width x height mm in a fixed-pitch
// font, its ESC/P control characters left out.
report::Document documentoTexto(const QString& titulo, const QByteArray& bytes, double largura, double altura);

// The patient form's buttons. A port that is not configured offers the
// label through the report engine (preview, print, PDF) and says where
// ports are set.
// "Etiqueta 2": user.ini [impressao] portprint (LPT1), [relatorios] tipoetiqueta.
void w_EtiquetaClick();
// "Etiqueta ": asks first; user.ini [impressao] portprint2 (LPT2).
void BitBtn5Click(const QString& convenioMostrado);
// "Etiqueta SUS": asks the first and last code (bound as integers) and sends
// one label per patient to the port of "portaPadraoTLP2844" (LPT1).
void w_Etiqueta2Click();
// "Imprimir Envelope": the envelope of the patient in a preview.
void w_EnvelopeClick(QWidget* parent);
// Fills the envelope for the current patient without the company block
// (what the button previews); restoraEnvelope puts the form back as designed.
void preencheEnvelope(TEnvelope& envelope);
void restauraEnvelope(TEnvelope& envelope);

}  // namespace etiquetas
