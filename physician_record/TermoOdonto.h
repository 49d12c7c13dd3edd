#pragma once
// "Termo de Consentimento Esclarecido": the dental treatment plans of a
// patient (PLODONTO, two alternatives in each row), printed as the patient's
// informed-consent term. The physician's record opens it for its patient.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TTermoOdonto;
}
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}

class TTermoOdonto : public QWidget {
    Q_OBJECT
public:
    explicit TTermoOdonto(QWidget* parent = nullptr);
    ~TTermoOdonto() override;

    // The opener's step: the patient's plans, the first one shown.
    void abre(int paciente);

    // The patient new plans belong to.
    int codigopac = 0;
    db::DataSet* PLOdonto = nullptr;

    void ImprimirClick();
    // The consent term of the plan shown.
    report::Document Documento();

    // Shows the print (printed when `direto`); tests replace it.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

private:
    void estado();
    std::unique_ptr<Ui::TTermoOdonto> m_ui;
    db::DataSource* m_fonte = nullptr;
    ui::RecordWindow* m_registro = nullptr;
};

// The consent declaration printed above the signatures: the company's own
// text (parameter TermoConsentimentoOdonto) or the standard one.
QString TermoOdontoDeclaracao();
