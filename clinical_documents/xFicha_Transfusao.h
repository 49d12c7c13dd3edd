#pragma once
// The blood-transfusion request ("Ficha de Transfusão de sangue"), front
// (`TFicha_Transfusao`) and back (`TFicha_TransfusaoVerso`): the company,
// the patient and insurer of the current attendance (Dados()->CPS1) and a
// barcode of the attendance key over sections filled by hand.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace report {
struct Document;
class Report;
}

class TFicha_Transfusao : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Transfusao(QObject* parent = nullptr);
    ~TFicha_Transfusao() override;
    report::Report& QuickRep() { return *m_relatorio; }

    // QuickRepBeforePrint: patient, insurer, age, plan, registration number.
    void Prepara();
    // QuickRepAfterPrint: the shared user back on the one of the print.
    void Termina();
    report::Document Documento();

    QString w_Idade, w_Plano, w_Matricula, w_Rodape6;

private:
    std::unique_ptr<report::Report> m_relatorio;
    int m_usuario = 0;
};

class TFicha_TransfusaoVerso : public QObject {
    Q_OBJECT
public:
    explicit TFicha_TransfusaoVerso(QObject* parent = nullptr);
    ~TFicha_TransfusaoVerso() override;
    report::Report& QuickRep() { return *m_relatorio; }
    void Prepara();
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
};

namespace transfusao {

// Front then back, as one job meant for both sides of the sheet.
report::Document documento(TFicha_Transfusao& frente, TFicha_TransfusaoVerso& verso);

}  // namespace transfusao
