#pragma once
// The window every nursing assessment scale is filled in: the earlier
// assessments of the attendance (or of the patient over all attendances),
// an entry page with the scale's items, a chart of the total over time,
// and one edit cycle with the audit stamps and the author rule. A scale
// derives from it, gives its configuration and puts its items on the
// entry page; everything else is here.
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QVariant>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TJanelaEscala;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class RecordWindow;
struct GridColumn;
}
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

// How one scale differs from the pattern.
struct ConfigEscala {
    // The table, its key, the generator of the key and the moment column.
    QString tabela = QStringLiteral("PROTOCOLOSMEDICOS");
    QString chave = QStringLiteral("PROTOCOLOSMEDICOS_ID");
    QString gerador = QStringLiteral("GEN_PROTOCOLOSMEDICOS_ID");
    QString colunaData = QStringLiteral("DATA");
    // The code stamped on new rows; 0 for a table of its own without one.
    int tipo = 0;
    // The first two lines of the select: what it reads and the scale's
    // condition (empty: "SELECT * FROM" the table and "WHERE (TIPO = n) ").
    QString selecao, condicao;
    // The alias with its dot of the filter and order lines ("P."), when the select joins.
    QString prefixo;
    // The columns the window writes (the key, the stamps and the items).
    QStringList colunas;
    QString legenda;     // window caption
    QString cabecalho;   // heading of the entry page
    bool gravaAvaliacao = true;  // stamps the nursing evaluation row
    bool grafico = true;         // chart page
    bool exporta = true;         // the chart's export button
    QString tituloGrafico, subtituloGrafico;
    QString abaGrafico;          // the chart page's caption, when not the form's own
    QString rotuloExportacao;    // "Escala de Braden: "
    QString prefixoArquivo;      // "Braden"
    QString textoExportacao = QStringLiteral("Imprimir Gráfico");
    // The author rule: who may change and delete a row.
    QString mensagemAutor = QStringLiteral("Só é possivel alterar/excluir o registro que você mesmo criou");
    QString mensagemAutorExclusao;  // another text for a deletion, when set
    // The entry page stays visible (and cancelling returns to it).
    bool cadastroSempreVisivel = false;
    // A state change shows the list page.
    bool estadoMostraLista = true;
    // The question before a deletion.
    QString perguntaExclusao = QStringLiteral("Gostaria realmente de excluir o registro?");
    // Said when the window is opened with neither attendance nor patient.
    QString mensagemSemPaciente = QStringLiteral("Escala não pode ser exibida pois o paciente não foi selecionado!");
    // The chart draws bars instead of a line; the line's width.
    bool barras = false;
    int larguraLinha = 2;
    // The table has a patient column (without one the window needs an attendance).
    bool temPaciente = true;
    // One page only: the entry, without list, chart, navigation, state label nor deletion.
    bool compacto = false;
};

class TJanelaEscala : public QDialog {
    Q_OBJECT
public:
    ~TJanelaEscala() override;

    // Set by the caller before showing: the attendance and the nursing
    // evaluation row; the patient is worked out from the attendance (or
    // set by a caller that has no attendance).
    int CodigoCPS = 0;
    int CodigoPAC = 0;
    int AvaliacaoEnf = 0;

    db::DataSet* ProtocolosMedicos = nullptr;
    db::DataSource* XProtocolosMedicos = nullptr;
    ui::RecordWindow* estado = nullptr;
    std::unique_ptr<Ui::TJanelaEscala> form;

    const ConfigEscala& config() const { return m_config; }

    // Opens the list for the attendance or the patient (each showing).
    void FormActivate();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // Saves the chart as a picture where the user chooses.
    void BtnControleDispositivosClick();

    // The patient of an attendance (CPS1.CODIGOPAC); 0 when it has none.
    static int PacienteDoAtendimento(int codigoCps);
    // The name of a patient; empty when there is none.
    static QString NomePaciente(int codigoPac);

    // Asks where the chart goes (tests replace it); empty: the user gave up.
    std::function<QString(const QString& sugestao)> escolheArquivo;
    // The points of the chart as drawn last (moment in ms since the epoch, total).
    QList<QPointF> pontosGrafico() const;
    QString tituloGrafico() const;

    // Whether the window may close: a row being written is saved, dropped or
    // kept open as the user answers; never lost silently.
    bool podeFechar();

    void reject() override;

protected:
    TJanelaEscala(ConfigEscala config, QWidget* parent);
    // Builds the dataset and the window's behaviour; each scale calls it at
    // the end of its constructor, once its items are on the entry page.
    void monta();

    // What each scale adds to the pattern.
    virtual void declaraCampos(db::DataSet&) {}
    virtual QList<ui::GridColumn> colunasGrade() const;
    virtual void novaLinha(db::DataSet&) {}
    // The score before a save.
    virtual void calculaResultado(db::DataSet&) {}
    // The class text of each row read.
    virtual void calculaCampos(db::Query&) {}
    // The item that takes the focus on including and changing.
    virtual QWidget* focoInicial() const { return nullptr; }
    // Before the list is read (the attendance and the patient are known).
    virtual void antesDeAbrir() {}
    // After the row shown or one of its values changed.
    virtual void linhaMudou() {}
    // After including and changing (the items filled from the row).
    virtual void entrouEmEdicao() {}
    // Whether the author rule guards changes as well as deletions.
    virtual bool autorGuardaAlteracao() const { return true; }
    // The text of the result label.
    virtual QString textoResultado() const;

    QVBoxLayout* itens() const;
    QVBoxLayout* rodapeLista() const;
    bool editando() const;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // `gravado`: the author as the database holds it now (at a save).
    void verificaAutor(bool exclusao, bool gravado = false);
    void estadoMudou();
    void reabre(const QVariant& chave, int linha);
    void desenhaGrafico();
    void mostraResultado();

    ConfigEscala m_config;
    QWidget* m_grafico = nullptr;
    QList<QPointF> m_pontos;
    QString m_tituloGrafico;
    bool m_abrindo = false;
};

namespace escalas {

// An option of an item: its text (beginning with the points) and the value stored.
struct Opcao {
    const char* texto;
    int valor;
};
// A box of radio buttons showing and writing `coluna` of the scale's row
// (the window binds it); the buttons are named after the box, "_1" onwards.
QGroupBox* grupoOpcoes(QWidget* pai, const QString& nome, const QString& titulo, const char* coluna, const QList<Opcao>& opcoes);

}  // namespace escalas
