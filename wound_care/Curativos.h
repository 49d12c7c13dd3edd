#pragma once
// "Tratamento da Lesão de Pele (Curativo)": the wound-care record of an
// attendance. One record (PELEGRUPO_INFO) is a dated assessment by a
// professional; each wounded body region, chosen on the body map, has its row
// (PELEGRUPO) with the wound's type and aspect and the dressing prescription.
// The record charges the dressing procedure to the attendance, is copied into
// a new one, and prints the wound-care sheet (PDF and signing).
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"
#include "wound_care/MapaCorporal.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TBancoImagens;
class TFicha_Curativo;

namespace ui {
class DBEdit;
class DBGrid;
}

class TCurativos : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCurativos(QWidget* parent = nullptr);
    ~TCurativos() override;

    // The regions of the record shown (newest first) and its source.
    db::DataSet* Pelegrupo = nullptr;
    db::DataSource* xPeleGrupo = nullptr;
    // The records of one attendance (page "Atendimentos").
    db::Query* Atendimentos = nullptr;

    TMapaCorporal* Mapa = nullptr;
    QLabel* Cabecalho = nullptr;
    QLabel* w_med = nullptr;
    QLabel* w_paciente = nullptr;
    QLabel* w_codigopac = nullptr;
    QPushButton* BotaoCobranca1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet7 = nullptr;  // "Definições"
    TBancoImagens* BancoImagens1 = nullptr;
    QTextEdit* Texto = nullptr;    // "Resumo": the current region as the sheet words it
    QLineEdit* EditAtendimento = nullptr;

    // A click on a region of the map (of the drawing `lado`).
    void RegiaoClick(int codigo, mapacorporal::Lado lado);
    // "Salvar", "Cancelar" and "Excluir" of the region.
    void SalvarRegiaoClick();
    void CancelarRegiaoClick();
    void ExcluirRegiaoClick();
    // "Cancelar" of a choice's pop-up menu: the choice emptied and the row saved.
    void LimpaEscolha(QGroupBox* grupo);
    // The map redrawn from the record's regions.
    void AtualizaMapaCorporal();
    // "Cobrar: 0401010015": the dressing procedure into the attendance's account.
    void CobrancaClick();
    // "Copiar": a new record made from this one.
    void CopiarClick();
    // "Auditória - F12".
    void AuditoriaClick();
    // Lookups of the attendance (by patient, by the bed map) and of the professional.
    void BuscaPacienteClick();
    void BuscaMapaClick();
    void BuscaProfissionalClick();
    // "Imprimir": the lines rebuilt, the sheet previewed (and signed).
    void Imprimir() { imprime(); }
    // The printed lines of every region of the record, rebuilt (one commit).
    void ReconstroiTextos();

    // The sheet the last print used.
    TFicha_Curativo* ficha() const { return m_ficha.get(); }
    // Opens the signer's page (tests replace it).
    std::function<void(const QString& nome)> abrePaginaAssinatura;
    // The bed map picker (tests replace it): the attendance chosen, 0 for none.
    std::function<qint64()> escolheNoMapa;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    void estadoMudou() override;
    bool reabreDepoisDeGravar() const override { return true; }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaTela();
    void montaDatasets();
    void cabecalhoMudou();
    void regiaoMudou();
    void aplicaDependencias();
    void validaAtendimento(const QVariant& valor);
    void paginaMudou();
    void listaAtendimentos(const QString& cps);
    void gravaRegiao();
    void reabreRegioes(int voltaPara);
    QString textoLeito(const QVariant& cps) const;
    int codigoAtual() const;

    std::unique_ptr<TFicha_Curativo> m_ficha;
    QWidget* m_rodape = nullptr;
    QPushButton* m_salvarRegiao = nullptr;
    QPushButton* m_cancelarRegiao = nullptr;
    QPushButton* m_excluirRegiao = nullptr;
    QPushButton* m_copiar = nullptr;
    QLineEdit* m_atendimento = nullptr;
    ui::DBEdit* m_avaliacoes = nullptr;
    ui::DBGrid* m_gradeRegioes = nullptr;
    ui::DBGrid* m_gradeAtendimentos = nullptr;
    QString m_fromConvenio;
    bool m_redesenhando = false;
};
