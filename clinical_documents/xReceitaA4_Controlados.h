#pragma once
// "RECEITA DE CONTROLADOS" (TReceitaA4_Controlados): the A4 receipt that goes
// with the controlled drugs of a prescription: the institution, the patient,
// one line per controlled product of the prescribed kits with quantity and
// posology, and the prescribing physician's stamp.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace report {
struct Document;
}

class TReceitaA4_Controlados : public QObject {
    Q_OBJECT
public:
    explicit TReceitaA4_Controlados(QObject* parent = nullptr);

    // The lines of the controlled products of a prescription's medicines:
    // "<quantity>, <product>, <posology>" (no quantity when it is empty or 1).
    static QStringList LinhasControlados(int notamed);

    // Fills the form for a prescription: the physician, the date line, the
    // patient block and the drug lines. False when it has no controlled drug
    // (the receipt is then not printed).
    bool Prepara(int notamed);

    // Set by the opener (Prepara sets them too).
    QString medicoprescricao;
    QString vemPrescricao = QStringLiteral("NAO");
    QStringList QRMemo1;
    QString w_Remarcacao;
    QImage Assinatura;
    bool AssinaturaHabilitada = false;
    // The patient block.
    QString w_Nome, w_Matricula, w_Nasc, w_CPS, w_Sexo;

    report::Document Documento();

    // What the last run printed in the stamp.
    QString w_Medico, w_Cremeb, w_Especialidade, w_Horario, w_Endereco;

private:
    void w_RodapexBeforePrint();
};
