#pragma once
// "Comissão de Farmácia e Terapêutica - CCIH": the requests for
// antimicrobials of restricted use of an attendance (table CCIH), newest
// first. A request names up to five antimicrobials with dose, route, start,
// days and end, the kind of use, infection, comorbidities, cultures,
// justification, diagnosis, weight and creatinine (with the estimated
// clearance) and the committee's opinion.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TCCIH;
}
namespace db {
class DataSet;
}

class TFicha_CCIH;

class TCCIH : public QDialog {
    Q_OBJECT
public:
    explicit TCCIH(QWidget* parent = nullptr);
    ~TCCIH() override;

    // Prescription and attendance new requests take.
    int NumeroPrescricao = 0;
    int NumeroCPS = 0;
    QString NomePaciente;
    db::DataSet* ccih = nullptr;

    // The attendance's requests.
    void abre(int cps, int prescricao);
    void IncluirClick();
    void ConfirmarClick();
    void ExcluirClick();
    // The request's print: printed (CheckBox1) and previewed.
    void ImprimirClick();
    TFicha_CCIH* Ficha() const { return m_ficha.get(); }
    // Leaving a slot's product code, days, the weight or the creatinine.
    bool produtoSaiu(int slot);
    bool diasSaiu(int slot);
    void calculaClearance();

private:
    void liga();
    void mostraLinha();
    void botoes();
    void escreve(const char* campo, const QVariant& valor);
    std::unique_ptr<Ui::TCCIH> m_ui;
    std::unique_ptr<TFicha_CCIH> m_ficha;
    bool m_mostrando = false;
};
