#pragma once
// Labels of the current attendance (the shared CPS1) written as printer
// commands straight to a label printer's port through os::RawPort: the ZPL II
// barcode, laboratory and identification labels, the EPL2 attendance label
// and the laboratory labels of the bottom panel's print button, the ESC/P
// text labels and the laboratory receipt. Ports come from user.ini
// [impressao] and the company parameters, read at every print. Every stored
// text placed in a command passes os::RawPrinter's field cleaning, so no
// value can end a field or a line and start a command of its own.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

namespace etqatend {

// ---- ZPL II

// "M - Etiqueta Bematech": asks how many copies ("Quantidade", default 1) and
// writes them to LPT1 in one opening of the port.
void bematech();
// "&D - Etiqueta Código de Barra Laboratório": one label per exam bench of
// the attendance's account on LPT3, the bar code holding the attendance code
// in ten digits and the bench code; a bench whose mnemonics do not fit one
// label goes on in further labels.
void codigoBarraLaboratorio();
// "O - GT-420t (Paciente 100mm compr x 40mm de altura)": one label to
// user.ini [impressao] portprint (LPT2 when absent or empty).
void gt420t();

// ---- EPL2

// "&A - Etiqueta de Atendimento Padrão Morquin": asks the count (and the
// print date and time with DataHoraEtiqueta) and writes the 480- or 640-dot
// label (EtiqZebraInterna) to user.ini [impressao] portprint2 (LPT1).
void atendimentoPadrao();
// The bottom panel's print button: the laboratory receipt, the single
// patient-record label ("LAB") or the bench labels, by
// ImpComprovanteLABMatricial.
void laboratorio();

// ---- ESC/P text

// "&7 - Etiqueta": the patient label with address, two copies (one for the
// public health system) to user.ini [impressao] portprint2 (LPT2).
void endereco();
// "9 - &Etiqueta Simples": asks first; in text mode (user.ini [impressao]
// modo "1") writes the label, otherwise runs `layout`.
void simples(const std::function<void()>& layout);
// "&F - Impressão de Etiquetas Inter" as text: labels two side by side, the
// last one of an odd quantity alone on its row.
void internadoTexto();
// The laboratory exam request receipt to user.ini [impressao] portprint (LPT1).
void comprovanteLaboratorio();

// The exam mnemonics cut into the lists of successive labels: each list
// holds whole mnemonics, each preceded by a blank (`separador` true) or
// joined by one blank, and is at most `limite` characters long, so that no
// exam is left off. A mnemonic longer than the limit stands alone.
QStringList listasExames(const QStringList& mnemonicos, int limite, bool separador);

// The text of a date the labels print; a missing date prints nothing.
QString dataTexto(const QDate& d, const QString& formato);

}  // namespace etqatend
