#pragma once
// "Prescrição Médica" on A4 portrait (TRelPrescricaoRetrato), the layout of
// intensive-care beds: the items of one prescription as the database
// procedure PRESCRICAO lists them, grouped by section, each with the codes
// of who scheduled its twelve slots, the physician's stamp and the legend of
// the scheduling staff.
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TRelPrescricaoRetrato : public QObject {
    Q_OBJECT
public:
    explicit TRelPrescricaoRetrato(QObject* parent = nullptr);

    db::Query* CPS = nullptr;       // the items: PRESCRICAO(:prescricao)
    db::Query* NotaMed = nullptr;   // the header with its attendance, patient, physician and speciality

    // The prescription to print (the parameter of CPS).
    void SelecionaPrescricao(int numero);
    // True hides the twelve hour headers (the codes under them still print).
    bool desativahora = false;
    QImage Assinatura;
    bool AssinaturaHabilitada = false;

    report::Document Documento();

    // What the last run printed.
    QString w_Leito, w_Idade;
    QStringList Horas, ListaEnfermagem;

private:
    QSet<int> m_listados;
};
