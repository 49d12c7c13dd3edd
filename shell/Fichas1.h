#pragma once
// The record-sheet window: a questionnaire group of PRONTUARIO_GRUPO laid
// out as one collapsible panel per sub-group and one data-aware control per
// question, over a dataset on the sheet's own table TAB_<name>. The window
// itself is drawn in Fichas1.ui; the panels, labels, controls and fields of
// a sheet are built in code from the questionnaire's rows, anew for every
// sheet opened.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TConsultaAPac;

namespace report {
struct Document;
}

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace Ui {
class Fichas1;
}

class TFichas1 : public QWidget {
    Q_OBJECT
public:
    explicit TFichas1(QWidget* parent = nullptr);
    ~TFichas1() override;

    // The part of the table name after "TAB_": the caption without blanks
    // and accents, cut to its first 12 characters.
    static QString NomeTabelaFicha(const QString& caption);

    // Opens the sheet of a top-level group (its key as text): the caption
    // becomes the group's description and the sheet is built.
    Q_INVOKABLE void AbreGrupo(const QString& grupo);
    // Builds the sheet of the group under the current caption.
    void MontaFicha(const QString& grupo);
    // Frees the built component of that name; the ones of the design stay.
    void FreeComponentebyName(const QString& nome);
    // Click of a group's header: collapses an open group, opens a closed one.
    void ColapsarClick(QPushButton* cabecalho);

    QLabel* Label1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* ExibirPropriedades = nullptr;
    QScrollArea* ScrollDados = nullptr;
    db::DataSet* TabelaBanco = nullptr;
    db::DataSource* DataSource = nullptr;
    db::Query* Respostas = nullptr;
    // The copy statement of the sheet's template row (key 0) into a new row.
    db::Query* ExecSQL = nullptr;
    QString NomeTabela;

    // ---- the window's own behaviour (Fichas1Acoes.cpp)

    // The attendance whose sheets are shown; 0 before one is chosen.
    double Cps = 0;
    // The name of the control last entered (layout editing).
    QString componente;
    // The mouse drag of a control (layout editing).
    int FDownX = 0, FDownY = 0;
    bool FDragging = false;

    // Choosing the attendance.
    void BuscaPacienteClick();
    void BuscaCodigoClick();
    // Reopens the sheets on the attendance; false (and a message) when the
    // table cannot be opened.
    bool CarregaFichas(double cps);

    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void CancelarClick();
    void CopiarClick();
    // Prints or previews the current sheet; for signing, writes it as PDF
    // into the record folder instead (false when it was not written).
    bool ImprimirClick(bool assinatura = false);
    void AssinaturaAvancadaClick();
    void ColapsarGruposClick();
    void AuditoriaClick();
    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    void EstadoMudou();

    // Layout editing (the user whose code is 1).
    void EntraControle(QWidget* controle);
    // Moves a control (and its caption) to a screen position; with `grava`
    // its stored place follows.
    void MoveControle(QWidget* controle, int esquerda, int topo, bool grava);
    void EsquerdaExit();
    void TopoExit();
    void LarguraExit();
    // The stored top of a control at a screen top.
    static int TopoGravado(const QWidget* controle, int topoTela);

    // Modal dialogs and prints go through these (tests replace them).
    std::function<int(TConsultaAPac&)> mostraConsultaAPac;
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligaAcoes();
    void LigaRegras();
    // True with an open sheet list, an attendance and a patient; otherwise
    // "Favor selecionar primeiro um paciente".
    bool temPaciente(bool avisa = true);
    void posicionaCPS1(double cps);
    void reabreNaFicha(const QVariant& indice);
    void mostraCabecalho();
    void gravaPosicao(const QString& sql, const QVariantList& valores);
    int m_grupo = 0;
    // PRONTUARIO_GRUPO.TABELA of the group opened (empty: the name from the caption).
    QString m_tabelaGuardada;

    struct Pergunta;
    void removeConstrucaoAnterior();
    void CriaCamposFixosFicha();
    void IncluiColunaPergunta(int id);
    void criaCampoPergunta(const Pergunta& p);
    QLabel* CriaRotuloPergunta(QWidget* grupo, const Pergunta& p);
    QWidget* CriaEditPergunta(QWidget* grupo, const Pergunta& p);
    QWidget* CriaMemoPergunta(QWidget* grupo, const Pergunta& p);
    QWidget* CriaOpcoesPergunta(QWidget* grupo, const Pergunta& p, int& altura);
    QWidget* CriaCheckPergunta(QWidget* grupo, const Pergunta& p);
    QWidget* CriaListaPergunta(QWidget* grupo, const Pergunta& p);
    QStringList respostas(int pergunta);
    void liga(QWidget* controle, const QString& campo, const std::function<void(QWidget*, const QVariant&)>& mostra);
    void grava(const QString& campo, const QVariant& valor);

    std::unique_ptr<Ui::Fichas1> m_ui;
    QStringList m_colunasSelect, m_colunasInsert, m_valoresInsert, m_atualiza;
};
