#pragma once
// "Prevenção Lesão de Pele": the skin-lesion prevention record of an
// attendance. One record (PELE_INFO) is a dated nursing assessment: admission
// with or without a lesion, the six Braden items with their risk band, the
// daily skin inspection and the prevention measures. Each body region with a
// lesion, chosen on the body map, has its row (PELE) with the lesion's
// description. The record prints as the prevention sheet.
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"
#include "wound_care/MapaCorporal.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TBancoImagens;
class TFicha_Prevencao2;

namespace ui {
class DBGrid;
}

class TPrevencaoLesaoPele : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TPrevencaoLesaoPele(QWidget* parent = nullptr);
    ~TPrevencaoLesaoPele() override;

    // The regions of the record shown, in the order they were added.
    db::DataSet* Pele = nullptr;
    db::DataSource* XPele = nullptr;

    TMapaCorporal* Mapa = nullptr;
    QLabel* Cabecalho = nullptr;  // the current region's name
    QLabel* w_Braden = nullptr;   // " Escala de Braden:" and its band
    QLabel* w_med = nullptr;
    QLabel* w_paciente = nullptr;
    QLabel* w_codigopac = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabAvaliacao = nullptr;
    QWidget* TabMedidas = nullptr;
    QWidget* TabLesao = nullptr;
    QWidget* TabAnexo = nullptr;
    QWidget* PainelEsquerdo = nullptr;  // admission, Braden and the record buttons
    TBancoImagens* BancoImagens1 = nullptr;

    // A click on a region of the map (of the drawing `lado`).
    void RegiaoClick(int codigo, mapacorporal::Lado lado);
    // "Salvar", "Cancelar" and "Excluir" of the region.
    void SalvarRegiaoClick();
    void CancelarRegiaoClick();
    void ExcluirRegiaoClick();
    // Lookups of the attendance (by patient, by the bed map) and of the professional.
    void BuscaPacienteClick();
    void BuscaMapaClick();
    void BuscaProfissionalClick();
    // The items of the attendance's latest Braden scale into the record
    // being written, when it has none of its own yet.
    void TrazBradenRecente();
    // "Imprimir".
    void Imprimir() { imprime(); }

    TFicha_Prevencao2* ficha() const { return m_ficha.get(); }
    // The bed map picker (tests replace it): the attendance chosen, 0 for none.
    std::function<qint64()> escolheNoMapa;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    void estadoMudou() override;
    void showEvent(QShowEvent* e) override;

private:
    void montaDatasets();
    void montaTela();
    QWidget* montaMedidas();
    QWidget* montaAvaliacao();
    QWidget* montaLesao();
    void cabecalhoMudou();
    void regiaoMudou();
    void aplicaDependencias();
    void paginaMudou();
    void RedesenhaMapa();
    void gravaRegiao();
    void reabreRegioes(int voltaPara);
    int codigoAtual() const;

    std::unique_ptr<TFicha_Prevencao2> m_ficha;
    QWidget* m_rodape = nullptr;
    
    QPushButton* m_salvarRegiao = nullptr;
    QPushButton* m_cancelarRegiao = nullptr;
    QPushButton* m_excluirRegiao = nullptr;
    QWidget* m_picks[3] = {};
    ui::DBGrid* m_gradeRegioes = nullptr;
    bool m_redesenhando = false;
    bool m_fechando = false;
};
