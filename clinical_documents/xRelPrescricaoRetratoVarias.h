#pragma once
// Every prescription of an attendance printed on the ward (NOTAMED.IMPRESSO
// "S"), one after the other on A4 portrait: the patient block, the
// physician's evolution, the rest order, the items with their twelve
// two-hour columns, the prescribing physician with the initials picture and
// the nursing staff who scheduled the administrations.
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <memory>

namespace db {
class DataSource;
class Query;
}
namespace report {
struct Document;
class ImageItem;
class Report;
}

namespace prescricaoretrato {

// The start hour of the columns: the prescription's own HORAINICIO when
// filled, else the company's `inicioprescricao`, else config.ini
// [prescricao] inicio, else 10. Texts that are no hour count as empty.
int horaInicial(const QString& daPrescricao, const QString& daEmpresa, const QString& daConfiguracao);
// The twelve column labels ("hh"), two hours apart from the start, wrapping at midnight.
QStringList rotulosHoras(int inicio);

}  // namespace prescricaoretrato

class TRelPrescricaoRetratoVarias : public QObject {
    Q_OBJECT
public:
    explicit TRelPrescricaoRetratoVarias(QObject* parent = nullptr);
    ~TRelPrescricaoRetratoVarias() override;

    db::Query* Prescricoes = nullptr;   // the master: printed prescriptions of :codigocps
    db::Query* CPS = nullptr;           // items of the current prescription (PRESCRICAO procedure)
    db::Query* NotaMed = nullptr;       // the current prescription, its attendance, patient and physician
    report::Report& QuickRep() { return *m_relatorio; }

    // The opener's picture ("ASSINATURA" of the first prescription's
    // physician); each prescription replaces it with its physician's initials.
    QImage Assinatura;
    bool AssinaturaHabilitada = false;

    // Lays out every printed prescription of the attendance.
    report::Document Documento(int codigocps);

    // What the last prescription laid out showed.
    QString w_Leito, w_Idade;
    QStringList ListaEnfermagem, rotulos;

private:
    void detalheAntes();
    void pacienteAntes();
    void itemAntes();
    void rodapeItensAntes();
    std::unique_ptr<report::Report> m_relatorio;
    db::DataSource* m_fonte = nullptr;
    report::ImageItem* m_imagem = nullptr;
    QSet<int> m_listados;
};
