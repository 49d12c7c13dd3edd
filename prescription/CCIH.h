#pragma once
// "Comissão de Farmácia e Terapêutica - CCIH": the requests for
// antimicrobials of restricted use of an attendance (table CCIH), newest
// first. A request names up to five antimicrobials with dose, route, start,
// days and end, the kind of use, infection, comorbidities, cultures,
// justification, diagnosis, weight and creatinine (with the estimated
// clearance) and the committee's opinion.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TCCIH;
}
namespace db {
class DataSet;
}

namespace ccih {
struct PedidoMedicamento;
}

class TFicha_CCIH;
class TBancoImagens;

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
    // The request's print: printed (CheckBox1) and previewed. With `pdf`
    // (the signature's print) also written to the record folder as
    // prontuario_<attendance>/ccih_<key>.pdf unless printed; false when that
    // file could not be made.
    bool ImprimirClick(bool pdf = false);
    // "Assinatura Avançada": the request's PDF and the signer's page for it.
    void AssinaturaAvancadaClick();
    // Opens the signer's page for a file of the record folder (tests replace it).
    std::function<void(const QString&)> abrePaginaAssinatura;
    // The navigation buttons go in the order of creation: 0 oldest, 1 older,
    // 2 newer, 3 newest (the list is newest first).
    void Navega(int botao);
    // "Busca pelo Nome - F3": the request of a typed key alone.
    void BuscaCodigoClick();
    // F1 in a slot's product code / in the validity: the product and CID lookups.
    void ConsultaProduto(int slot);
    void ConsultaCid();
    // The medicine section's request for a committee product, without the
    // guard of other users' requests: the attendance's request of the same
    // antimicrobial is brought up to date and put into edit, else a new one
    // is begun with the form's defaults. Nothing new is stored until
    // "Confirmar".
    void PreparaPedidoDoMedicamento(const ccih::PedidoMedicamento& p);
    // Leaving the first slot's start: not before the attendance's start.
    bool inicioSaiu();
    TBancoImagens* BancoImagens() const { return m_imagens; }
    TFicha_CCIH* Ficha() const { return m_ficha.get(); }
    // Leaving a slot's product code, days, the weight or the creatinine.
    bool produtoSaiu(int slot);
    bool diasSaiu(int slot);
    void calculaClearance();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void liga();
    void mostraPaciente();
    void abreImagens();
    void legendaUso();
    bool direito(const char* coluna) const;
    QString recusaInicio() const;
    void mostraLinha();
    void botoes();
    void escreve(const char* campo, const QVariant& valor);
    std::unique_ptr<Ui::TCCIH> m_ui;
    std::unique_ptr<TFicha_CCIH> m_ficha;
    TBancoImagens* m_imagens = nullptr;
    bool m_mostrando = false;
    bool m_semGuarda = false;
};
