#pragma once
// The receipts of a privately paid attendance:
//  - TImpReciboParticular ("Recibo de Particular"): the payer and what the
//    payment refers to, then the receipt on the screen or the printer;
//  - TRelRecibo: the receipt itself, two copies on one sheet, for the whole
//    net amount of the current attendance (CPS1), with the amount in words;
//  - TReciboSecretariaSaude: the receipt of the travel aid the municipal
//    health department pays to a patient or companion treated elsewhere.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "platform/report/Document.h"

namespace Ui {
class ImpReciboParticular;
}

namespace recibo {

// "Cidade, 5 de Março de 2026".
QString LocalData(const QString& cidade, const QDate& dia);
// "Recebemos de <nome>[, CPF: n] a importância de R$ 1.234,50 (<por extenso>) , referente a <referente>".
QString Texto(const QString& nome, const QString& cpfCnpj, double valor, const QString& referente);

}  // namespace recibo

class TRelRecibo {
public:
    QString referente;
    QString importancia;
    // The payer; empty: the attendance's patient.
    QString NomePaciente;
    QString CpfCnpj;

    // Lays the receipt out from the current attendance and company.
    report::Document Prepara();
};

class TReciboSecretariaSaude {
public:
    // "Paciente" or "Acompanhante": the heading of the person block.
    QString QRLabel26 = QStringLiteral("Paciente");
    report::Document Prepara();
};

class TImpReciboParticular : public QDialog {
    Q_OBJECT
public:
    explicit TImpReciboParticular(QWidget* parent = nullptr);
    ~TImpReciboParticular() override;

    // "&Tela" (false) and "&Impressora" (true).
    void BitBtn1Click(bool impressora);
    void RadioGroup1Click();

    // Who shows the receipt (unset: the preview, or the printer).
    std::function<void(const report::Document&, bool impressora)> mostra;
    // The last receipt laid out.
    report::Document Ultimo;

    std::unique_ptr<Ui::ImpReciboParticular> ui;
};
