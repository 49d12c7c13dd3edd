#pragma once
// The receipts of a privately paid attendance:
//  - TImpReciboParticular ("Recibo de Particular"): the payer and what the
//    payment refers to, then the receipt on the screen or the printer;
//  - TRelRecibo: the receipt itself, two copies on one sheet, for the whole
//    net amount of the current attendance (CPS1), with the amount in words;
//  - TReciboSecretariaSaude: the receipt of the travel aid the municipal
//    health department pays to a patient or companion treated elsewhere.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "platform/report/Document.h"

namespace Ui {
class ImpReciboParticular;
}

namespace recibo {

// "Recebemos de <nome>, a importância de R$ 1.234,50 (<por extenso>), <referente>."
QString Texto(const QString& nome, double valor, const QString& extenso, const QString& referente);
// The copy labels of the three-copy receipt: named after their destination
// with the company's "IdentifViaRecibo".
QStringList RotulosVias(bool identifica);
// The place-and-date line: the city and the attendance's date as written
// on the workstation (its time only when it has one).
QString LocalDataAtendimento(const QString& cidade, const QDateTime& data);
// The alternative headings of the installation ("MudarTituloRecibo"): the
// names of the two institutions a receipt may be headed by instead of the company.
QString TituloAmbulatorio();
QString TituloCardio();
// The company that heads a two-copy receipt, from the insurer of the
// attendance: its own company when it names one (1 or more); with 0 or less
// the company of the insurer's first service range that holds the
// attendance's principal procedure; 0 when neither names one (or the
// insurer's company is null): the current company stays.
int EmpresaDoConvenio(const QVariant& empresaConvenio, int convenio, const QString& principal);

}  // namespace recibo

class TRelRecibo {
public:
    QString referente;
    QString importancia;
    // The payer; empty: the attendance's patient.
    QString NomePaciente;
    // Copies on the sheet: 2, or 3 when the company prints three (each
    // labelled with its copy).
    int vias = 2;
    // An institution's name heading the receipt instead of the company (its
    // logo, name and address hidden); empty: the company.
    QString TituloAlternativo;
    // The company of the heading (its code); 0: the workstation's company.
    int Empresa = 0;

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
    // The alternative headings are shown when the installation has them.
    void FormActivate();

    // Numbers the attendance's consultation guide before the receipt is laid
    // out (its number is the receipt's); set by the attendance window.
    std::function<void()> numeraGuia;
    // Who shows the receipt (unset: the preview, or the printer).
    std::function<void(const report::Document&, bool impressora)> mostra;
    // The last receipt laid out.
    report::Document Ultimo;

    std::unique_ptr<Ui::ImpReciboParticular> ui;

protected:
    void showEvent(QShowEvent* e) override;
};
