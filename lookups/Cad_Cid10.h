#pragma once
// The installation's CID-10 registry: the diagnosis list edited in place
// with its searches by description and by code, the attendances of a period
// that carry a diagnosis, the classification as a tree, and the refresh of
// the long descriptions from a reference database named in instalacao.ini.
// Typed texts, codes and dates reach the statements only as parameters.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class TConsultaProtocolos;

namespace Ui {
class TCad_Cid10;
}
namespace db {
class Database;
class DataSet;
class DataSource;
class Query;
class Transaction;
}  // namespace db
namespace ui {
class DBGrid;
}

// One node of the diagnosis tree: its text and the index of its parent in
// the same list (-1 for a top node).
struct Cid10No {
    QString texto;
    int pai = -1;
};
// Builds the tree from (code, short description) rows in code order: a
// 1-character code opens a top node; under it either 2 > 3 > 4 character
// levels (when the next row has 2 characters) or 3 > 4. A row that fits no
// place ends its top node: it and the rows up to the next 1-character code
// are left out.
QList<Cid10No> montaArvoreCid10(const QList<QPair<QString, QString>>& linhas);

class TCad_Cid10 : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Cid10(QWidget* parent = nullptr);
    ~TCad_Cid10() override;

    // Runs the pending search of the description (Timer1) or code (Timer2)
    // edit now; the timers call them after a pause in typing.
    void BuscaDescricao();
    void BuscaCodigo();
    // The category limit follows the box "Em toda Descricão".
    void CheckBox1Click();
    // Orders the list by the column of that field; a second click on the
    // same column turns the direction.
    void OrdenaPor(const QString& campo);
    // Deletes the current diagnosis unless an attendance or an attendance
    // item carries it (then says so and keeps the row).
    void ExcluirCid();
    // The attendances of the period carrying the current code.
    void FiltrarClick();
    // Fills empty long descriptions from the reference database. When no
    // reference database is set in instalacao.ini, says so and changes nothing.
    void AtualizarViaWeb();
    // Builds the tree once (the first page change does it).
    void MontaArvore();

    // The reference database (tests); by default it is opened from the
    // section [cidreferencia] of instalacao.ini.
    void setReferencia(db::Database* banco, db::Transaction* tr);

    QString TeclaInicial;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QLineEdit* w_Busca1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BotaoWeb = nullptr;
    QPushButton* BotaoFiltrar = nullptr;
    QDateEdit* DataInicial = nullptr;
    QDateEdit* DataFinal = nullptr;
    QLabel* PainelPacientes = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    db::DataSet* CID10 = nullptr;
    db::Query* Pacientes = nullptr;
    // Protocols by title, and the diagnoses each protocol treats (newest first).
    db::Query* ListaProtocolos = nullptr;
    db::DataSet* Amarra = nullptr;
    // Reopens the protocol list, the protocol editor and the associations.
    void AbreProtocolos();

    // The protocol editor: its rows newest first, so "Primeiro" goes to the
    // lowest number. Include, change and delete follow the user's rights on
    // this program (user 1 always).
    db::DataSet* Protocolo = nullptr;
    db::DataSet* Drogas = nullptr;
    QPushButton* BotaoPrimeiro = nullptr;
    QPushButton* BotaoAnterior = nullptr;
    QPushButton* BotaoProximo = nullptr;
    QPushButton* BotaoUltimo = nullptr;
    QPushButton* BotaoIncluir = nullptr;
    QPushButton* BotaoAlterar = nullptr;
    QPushButton* BotaoApagar = nullptr;
    QPushButton* BotaoGravar = nullptr;
    QPushButton* BotaoCancelar = nullptr;
    QLabel* LabelEstado = nullptr;
    void ApagarProtocolo();
    void atualizaBotoes();

Q_SIGNALS:
    void buscaFeita();

protected:
    // Each activation reads the protocols again (other stations may have changed them).
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Rights of the current user on this program, by column (INCLUIR, ALTERAR, EXCLUIR).
    virtual bool direito(const char* coluna) const;

private:
    void tique(QLineEdit* edit, int& tiques, bool& pendente, bool descricao);
    void busca(bool descricao);
    void reabreLista();
    void aplicaCondicao();
    void salvou();
    void mudouSubPagina(int pagina);
    void atualizaCabecalho();
    QString codigoAtual() const;

    std::unique_ptr<Ui::TCad_Cid10> m_ui;
    int m_tiques1 = 0;
    int m_tiques2 = 0;
    bool m_pendente1 = false;
    bool m_pendente2 = false;
    // The search in force: its condition and bound value (empty: none).
    QString m_condicao;
    QString m_valor;
    bool m_categoria = false;
    QString m_ordem = QStringLiteral("DESCR");
    bool m_descendente = false;
    bool m_arvoreFeita = false;
    TConsultaProtocolos* m_consultaProtocolos = nullptr;
    db::Database* m_refBanco = nullptr;
    db::Transaction* m_refTrans = nullptr;
};
