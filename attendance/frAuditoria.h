#pragma once
// The auditor's workspace over the inpatient account of one admission, on
// the tab "Auditoria" of the attendance window: the lines of one treatment
// part filtered by kind, charge flag and period, the kits charged, the
// audited procedure codes, the adjustments with their denials and the lock
// of the part (frAuditoriaAjuste.cpp), and the stored versions of the
// account. Its datasets are its own, on the main database and transaction.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;

namespace Ui {
class frAuditoria;
}
namespace report {
struct Document;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

class TfrAuditoria : public QWidget {
    Q_OBJECT
public:
    explicit TfrAuditoria(QWidget* parent = nullptr);
    ~TfrAuditoria() override;

    // Loads the frame for an admission: dates, lists, treatment parts, lines.
    void CarregaCPS(double codigocps);
    double cpsCarregado() const { return m_cps; }

    // The four check boxes: which treatment parts are listed.
    void FiltraTratamento();
    // The type list, the mat/med list, "Cobrar" and the dates, by the active tab.
    void FiltraLinhas();
    // "Marcar Todos" / "Desmarcar Todos": the list of the active tab.
    void MarcarTodos(bool marcar);
    // A change of tab, and "Marcar Todos Existentes na Conta".
    void PaginaMuda();
    // A click on a column title of a grid: its dataset read again in that
    // column's order, ascending, then descending on the next click.
    void Ordena(db::Query* q, int coluna);
    // "Limpar Data de Alta": the auditor's discharge of the part, emptied and stored.
    void LimparDataAlta();

    // Stored accounts (tab "Contas").
    void AbreContas();
    // "Armazenar Conta": the charged lines of the current part as a new stored version.
    void ArmazenarConta();
    void ExcluirConta();
    void GravaConta();
    // "Imprimir a Conta" (the current stored version) and "Imprimir Histórico
    // da Conta" (every version of the admission), previewed (frAuditoriaImpressao.cpp).
    void ImprimirConta(bool historico);
    // Who shows a print (unset: the preview window).
    std::function<void(const report::Document&)> mostraImpressao;

    // Adjustments (tab "Ajuste", frAuditoriaAjuste.cpp).
    // "&Ferramenta": saves the adjustment being typed and sets the menu up.
    void PreparaMenuAjuste();
    void CriarAjuste();
    void InserirItens();
    void CancelarAjuste();
    void MarcaTiposAjuste(bool marcar);
    void LimparItensNaoAjustados();
    void ProcessarAjuste();
    void AbreAjuste(int indice);
    void ClassificarItens(bool negativos);
    void MontaListaTiposAjuste();
    void AplicaListaTiposAjuste();
    enum class ComandoItem { Negativar, Substituir, AdicionarQtde, Limpar };
    void ExecutaComandoItem(ComandoItem comando);
    // "+", "-", "8" and "*" on the item grid.
    bool TeclaItens(int tecla, const QString& texto);
    // Asks for a denial reason ("Glosas"); 0 when none was chosen.
    int PerguntaGlosa();

    // Who picks a denial reason and a substitute code (unset: the lookups).
    std::function<int()> escolheGlosa;
    std::function<int(bool matMed, int convenio)> escolheSubstituto;

    // The frame's datasets.
    db::DataSet* Inter2 = nullptr;
    db::Query* Inter3 = nullptr;
    db::Query* Inter32 = nullptr;
    db::Query* KitMatMed = nullptr;
    db::DataSet* CPSAUDTRAVA = nullptr;
    db::DataSet* AjustaCPS = nullptr;
    db::DataSet* AjustaCPSItem = nullptr;
    db::DataSet* CPSAuditoria = nullptr;
    db::Query* CPSAUDITORIAITEM = nullptr;
    db::Query* CPSAUDITORIATIPOTAB = nullptr;
    db::DataSource* xInter2 = nullptr;
    db::DataSource* xAjustaCPS = nullptr;
    db::DataSource* xCPSAuditoria = nullptr;

    // The menus of the tabs "Ajuste" and "Contas" and of the item grid.
    QMenu* MenuAjuste = nullptr;
    QMenu* ListaAjuste = nullptr;
    QMenu* MenuItens = nullptr;
    QMenu* MenuContas = nullptr;
    QAction* NaoClassificar = nullptr;

    std::unique_ptr<Ui::frAuditoria> ui;

private:
    void criaDataSets();
    void criaAjuste();
    void ligaAjuste();
    void criaMenus();
    void liga();
    QListWidget* listaDaAba() const;
    QString condicaoCobrar(const QString& tabela) const;
    void reabre(db::Query* q);
    void mostraTipoConta();
    void aplicaComandoItem(ComandoItem comando, int& motivo, bool& perguntou, int substituto, int quantidade);
    void gravaAjusteEmEdicao();

    double m_cps = 0;
    bool m_carregando = false;
};
