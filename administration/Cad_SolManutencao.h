#pragma once
// "Solictação de Manutenção": a user asks the maintenance service to repair
// or service equipment of the asset register, lists the pieces of
// equipment concerned and follows the request (state, answer, conclusion,
// rating). Requests live in the asset database; the maintenance side moves
// them through their states there, this window only opens them.
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TBancoImagens;
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
}

class TCad_SolManutencao : public QWidget {
    Q_OBJECT
public:
    explicit TCad_SolManutencao(QWidget* parent = nullptr);
    ~TCad_SolManutencao() override;

    void Incluir();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Excluir();
    void Imprimir();
    void Auditoria();
    // "Busca por Codigo": the request of the number typed.
    void BuscaPorCodigo();
    void Primeiro();
    void Anterior();
    void Proximo();
    void Ultimo();
    // Shows request `indice` when the user may see it; false otherwise.
    bool AbreSolicitacao(int indice);
    // The user's own requests of the period ("Histórico").
    void Filtrar();
    // The answers holding the word typed ("Central de Ajuda").
    void BuscaAjuda();
    // The asset lookup into the current item.
    void BuscaEquipamento();
    // The kit lookup: each piece of the chosen kit becomes an item.
    void IncluiKit();
    // The item list ordered by the column of that title; again, the other way.
    void OrdenaItens(int coluna);

    db::DataSet* Agenda = nullptr;
    db::DataSet* Itens = nullptr;
    db::DataSet* Historico = nullptr;
    db::DataSource* xAgenda = nullptr;
    db::DataSource* xItens = nullptr;
    db::DataSource* xHistorico = nullptr;

    QTabWidget* Paginas = nullptr;
    QComboBox* ComboSetor = nullptr;
    QComboBox* ComboTipo = nullptr;
    QButtonGroup* Prioridade = nullptr;
    QButtonGroup* Avaliacao = nullptr;
    ui::DBEdit* EditSetor = nullptr;
    ui::DBGrid* GradeItens = nullptr;
    ui::DBGrid* GradeHistorico = nullptr;
    QDateEdit* HistoricoDe = nullptr;
    QDateEdit* HistoricoAte = nullptr;
    QCheckBox* SomenteConcluidas = nullptr;
    QLineEdit* PalavraAjuda = nullptr;
    QVBoxLayout* RespostasAjuda = nullptr;
    TBancoImagens* BancoImagens = nullptr;
    QLabel* NomeItem = nullptr;
    QLabel* LabelEstado = nullptr;
    QLineEdit* Numero = nullptr;
    QPushButton *BotaoPrimeiro = nullptr, *BotaoAnterior = nullptr, *BotaoProximo = nullptr, *BotaoUltimo = nullptr;
    QPushButton *BotaoIncluir = nullptr, *BotaoAlterar = nullptr, *BotaoExcluir = nullptr, *BotaoGravar = nullptr,
                *BotaoCancelar = nullptr, *BotaoImprimir = nullptr, *BotaoAuditoria = nullptr, *BotaoBusca = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void estadoMudou();
    void mostraCabecalho();
    void abreItens();
    void abreImagens();
    void abreNaChave(const QVariant& indice);
    int chaveAtual() const;
    // The highest request the user may see; 0 when none.
    int ultimaVisivel();
    // A key next to `indice` the user may see: MAX below or MIN above.
    int vizinha(int indice, bool acima);
    void gravaCabecalho();
    bool somenteProprias() const;
    int m_ordemColuna = -1;
    bool m_ordemDesc = false;
};
