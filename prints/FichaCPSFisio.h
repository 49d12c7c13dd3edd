#pragma once
// "Controle de Terapia": the therapy control sheet of the current attendance,
// one numbered line per planned session with blanks for the day, the entry
// and exit times, an observation and the patient's signature; the
// professional's name and scanned signature at the foot.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace report {
struct Document;
}

namespace fisio {

// The column header and the session row as the sheet's memo holds them.
extern const char* const kCabecalho;
extern const char* const kLinhaModelo;
// The memo's lines: the header, a blank line, then per session (from 1) its
// number in three digits, the day's blanks, the entry and exit times (or
// "_______" when not given) and the observation and signature blanks, each
// followed by two blank lines.
QStringList Linhas(int sessoes, const QString& entrada, const QString& saida);

}  // namespace fisio

class TFicha_CPSFisio : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSFisio(QObject* parent = nullptr);
    ~TFicha_CPSFisio() override;

    // The professional's code (his name is read from it; unknown: empty).
    QString x_medico;
    // The session lines (fisio::Linhas), set by the opener.
    QStringList QRMemo1;
    // The scanned signature, printed when there is one.
    QImage Assinatura;

    report::Document Documento();
};
