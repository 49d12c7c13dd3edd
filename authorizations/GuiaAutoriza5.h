#pragma once
// The insurer authorisation guide of a request (SOLICITAGUIA): the kind of
// request marked in its box, the admission band for admissions and
// extensions, the diagnosis, the history and test results, the requested
// procedures and the insurer's empty block. TGuiaAutoriza5 is the guide of
// installations that print it by name; TGuiaAutoriza3 is the same guide
// under the heading of the requesting company, which also prints as the
// physician's report of a request.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <memory>

#include "platform/report/Units.h"

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace guiaautoriza5 {

// Millimetres of one unit of the form's designed positions (a 96 dpi pixel).
constexpr double kUnidade = report::units(1);

// The title and the left edge (in units) of the "X" by TIPOGUIA; a kind
// without a box gives the admission title and a negative position.
struct TituloDoTipo {
    QString titulo;
    double marca = -1;
};
TituloDoTipo tituloDoTipo(const QString& tipoGuia);
// Kinds that sort before "3" (admission and extension) print the admission band.
bool comInternacao(const QString& tipoGuia);
// The left edge (in units) of the "x" of the clinic: 1 to 4; none for any other.
double marcaClinica(int tipoInternacao);
// "Eletivo" for "E", "Urgência" for anything else (empty too).
QString carater(const QString& subtipo);
// The procedure names from the current one on, joined by ", ".
QString nomesJuntos(const QStringList& nomes);
// The ward and bed ("ala,leito") of an admission at the request's date and
// minute; "Leito de Observação" when it had none yet.
QString leitoNaData(int codigoCps, const QDate& data, const QTime& hora);

}  // namespace guiaautoriza5

class TGuiaAutoriza5 : public QObject {
    Q_OBJECT
public:
    explicit TGuiaAutoriza5(QObject* parent = nullptr);
    ~TGuiaAutoriza5() override;

    // The request (its fourth line, index 3, chooses it by :NUMERO) and its
    // items (the seventh line, index 6, takes an extra condition).
    db::Query* Solicitacao = nullptr;
    db::Query* Solicitacao2 = nullptr;
    // Print the signature of the requesting professional.
    bool w_Assinatura = false;

    // Lays the request `numero` out; no page when it does not exist. The
    // queries are closed afterwards.
    report::Document Documento(int numero);

protected:
    // Filled before each layout.
    struct Estado;
    std::unique_ptr<Estado> m_estado;
    // The guide under the requesting company's heading, or as the physician's report.
    bool m_cabecalhoEmpresa = false;
    bool m_relatorioMedico = false;
    QString m_empresaNome, m_empresaCnpj;
    bool m_mudarEmpresa = false;

private:
    void monta(report::Report& r);
};

class TGuiaAutoriza3 : public TGuiaAutoriza5 {
    Q_OBJECT
public:
    explicit TGuiaAutoriza3(QObject* parent = nullptr);

    // Another requesting company (the company chooser): its name heads the
    // guide and its CNPJ is the heading's last line; the address lines stay empty.
    bool MudarEmpresa = false;
    QString QRLabel44;   // name
    QString QRLabel49;   // CNPJ

    // The guide, or ("RELATÓRIO MÉDICO") the physician's report: without the
    // admission band, the summary and the item lines.
    report::Document Documento(int numero, bool relatorioMedico = false);
};
