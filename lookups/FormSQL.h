#pragma once
// The builder and runner of user-defined SQL reports: keeps the report
// definitions, runs a report's script (read-only) to a grid, draws it as a
// chart, writes it to a spreadsheet and prints it.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "lookups/RelatorioSQL.h"
#include "platform/db/ShownRow.h"
#include "platform/report/Document.h"

namespace Ui {
class TFormSQL;
}
namespace db {
class DataSource;
class Database;
class Query;
class Transaction;
}  // namespace db
namespace report {
class Report;
}
class QChart;
class TFiltroDinamico;
class TRelSQL;

class TFormSQL : public QWidget {
    Q_OBJECT
public:
    explicit TFormSQL(QWidget* parent = nullptr);
    // The window on a given database (tests); the program's runs on the main one.
    TFormSQL(db::Database* banco, db::Transaction* tr, QWidget* parent = nullptr);
    ~TFormSQL() override;

    // Runs the current report's script; false when the parameter form was
    // closed without OK (nothing more happens then).
    bool AtualizarClick();
    // Runs the script and previews the print.
    void BitBtn3Click();
    // Writes the result to a spreadsheet in the spreadsheet folder.
    void ExcelClick();
    void BitBtn1Click();
    // Prints the report of that name (the main menu's report items).
    Q_INVOKABLE void ImprimeRelatorio(const QString& relatorio);

    void IncluirClick();
    void AlterarClick();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void ExcluirClick();

    // The column layout rows of the current report, edited under their grid.
    void IncluirCampoClick();
    void AlterarCampoClick();
    void GravarCampoClick();
    void CancelarCampoClick();
    void ExcluirCampoClick();

    // The folder the spreadsheets go to (the user's documents folder by default).
    QString pastaPlanilha;
    // The file the last export wrote.
    QString ultimaPlanilha;
    // The last print laid out, as previewed.
    report::Document UltimaImpressao;

    db::Query* Relatorios = nullptr;
    db::Query* Relatorios1 = nullptr;
    db::Query* Consulta = nullptr;
    TFiltroDinamico* filtro() const { return m_filtro; }
    TRelSQL* RelSQL() const { return m_rel; }
    QChart* grafico() const;
    std::unique_ptr<Ui::TFormSQL> ui;

private:
    void inicia();
    void pclGuiaChange(int pagina);
    void mostraRelatorio();
    void habilita();
    relsql::Relatorio relatorioAtual();
    void gravaRelatorio();
    void leDireitos();
    void DBGrid4TitleClick(int coluna);
    void mostraCampo();
    void habilitaCampo();

    db::Database* m_banco = nullptr;
    db::Transaction* m_tr = nullptr;
    // The reports attachment (only reading) and its read-only transaction.
    std::unique_ptr<db::Database> m_bancoLeitura;
    db::Transaction* m_leitura = nullptr;
    db::DataSource* xRelatorio = nullptr;
    db::DataSource* xRelatorio1 = nullptr;
    db::DataSource* xConsulta = nullptr;
    TFiltroDinamico* m_filtro = nullptr;
    TRelSQL* m_rel = nullptr;
    bool m_podeIncluir = true, m_podeAlterar = true, m_podeExcluir = true;
    enum class Modo { Navegando, Incluindo, Editando } m_modo = Modo::Navegando;
    Modo m_modoCampo = Modo::Navegando;
    // The report and the layout line as the form showed them: a save writes
    // them only while the rows still hold it (another station's change is
    // never overwritten by the copy in the controls).
    db::ShownRow m_mostradoRelatorio, m_mostradoCampo;
};
