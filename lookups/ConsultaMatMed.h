#pragma once
// The product lookup of the stock catalogue ("Consulta a Produtos"): the
// products with their unit and their balance in every active stock (the
// pharmacy's first), the batches of the pharmacy stock where it tracks them
// by hand, the search by name or by active substance, and the drug
// reference texts. Reads the stock database only.
//
// A caller: sets TeclaInicial (the letter typed, or empty), calls
// ShowModalParts and, on 1, reads CodigoMM. Writing CodigoMM does nothing.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QLabel;

namespace Ui {
class TConsultaMatMed;
}
namespace db {
class DataSource;
class Database;
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}
namespace busca {
class Digitacao;
}

class TConsultaMatMed : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaMatMed(QWidget* parent = nullptr);
    ~TConsultaMatMed() override;

    // NUMERO of the current row of the product list on page "Nome
    // Cadastrado", of the substance list otherwise; 0 without a row.
    int CodigoMM() const;
    // Callers assign the current code before showing: it has no effect.
    void setCodigoMM(int) {}

    // Opens the list of the active page and shows the window modally.
    int ShowModalParts();
    // Shows the window modally as it stands.
    double ShowProcedimento();

    // The stock database the lists read (default: that of SGBD()).
    void setBanco(db::Database* banco, db::Transaction* transacao);

    // Runs the search of the typed text now (the timer runs it after a
    // pause in typing).
    void Busca();

    QString TeclaInicial;
    QString xSaldoCasaDecimal;

    QLineEdit* w_Busca = nullptr;
    QCheckBox* CB_Ativo = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QLabel* w_TextoBusca = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* GridProdutos = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    QTextEdit* w_Bula = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    db::Query* Query1 = nullptr;
    db::Query* Query2 = nullptr;
    db::Query* Query3 = nullptr;
    db::Query* LoteValidade = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

Q_SIGNALS:
    // A search ran (or failed and was reported).
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Estoque {
        int numero = 0;
        QString nome;
        QString casas;
    };
    void ativa();
    void ligaBanco();
    void leTipos();
    QList<Estoque> estoquesAtivos() const;
    QString condicaoTipos() const;
    bool restringeTipos(bool naBusca) const;
    void montaProdutos(const QList<Estoque>& estoques, const QString& texto);
    void montaSubstancias(const QString& texto, bool vazia);
    void colunasProdutos(const QList<Estoque>& estoques);
    void colunasSubstancias();
    void formataSaldos();
    void abreLotes();
    void mudaPagina(int pagina);
    void ordena(ui::DBGrid* grade, int coluna);
    void moveLista(int passo);
    db::Query* listaAtiva() const;
    void reabre(db::Query* q);

    db::Database* almoxa() const;
    db::Transaction* transAlmoxa() const;

    std::unique_ptr<Ui::TConsultaMatMed> m_ui;
    db::Database* m_banco = nullptr;
    db::Transaction* m_transacao = nullptr;
    db::DataSource* m_fonte1 = nullptr;
    db::DataSource* m_fonte2 = nullptr;
    db::DataSource* m_fonte3 = nullptr;
    db::DataSource* m_fonteLotes = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
    QList<int> m_tipos;
    QList<Estoque> m_estoques;
    int m_farmacia = 0;
    bool m_rastroManual = false;
    bool m_duploCliqueProdutos = true;
};

// The dialog of the run, made by its first opener (owner the opener).
TConsultaMatMed* ConsultaMatMed(QWidget* opener = nullptr);
