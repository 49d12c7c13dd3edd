#pragma once
// The spreadsheet import frame: reads the first sheet of an .xlsx workbook
// into a grid, guesses a type per column, lets the user map sheet columns
// (or fixed values) onto the columns of a table, and inserts one row per
// sheet row. The whole import is one transaction: a rejected row is named in
// the log and left out; a database failure stores nothing.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace db {
class Field;
class Query;
class DataSource;
class Transaction;
}
namespace ui {
class DBGrid;
}

namespace importaexcel {

// A row of the source list: the sheet column that feeds ("Ordem"), its title and guessed type.
struct Origem {
    QString ordem;
    QString campo;
    QString tipo;
};

// A row of the target list: where the column's value comes from ("0": left
// to the database, "+": the default, k: sheet column k), the column, its
// type text, size and default.
struct Destino {
    QString ordem;
    QString campo;
    QString tipo;
    QString tamanho;
    QString padrao;
};

// The type text of a target column by its kind ("VARCHAR(8)", "SMALLINT", ...).
QString FIREBIRDtipoCampo(const db::Field& campo);

// The target list a table's open dataset gives: "Ordem" and "Valor Padrão"
// of the services table's columns by name, the price table `tabela` for
// TABELA; any other column its 1-based position.
QList<Destino> MapeamentoPadrao(const db::Query& alvo, const QVariant& tabela);

// A cell's text converted for a column of type text `tipo` (by its first
// four letters); nullopt leaves the column unset. Throws std::runtime_error
// with the reason when the text does not fit the type. `soData`: a date
// column takes dd/mm/yyyy only (no day count).
std::optional<QVariant> Converte(const QString& tipo, const QString& texto, bool soData = false);

struct Resultado {
    int inseridos = 0;
    int rejeitados = 0;
    QStringList log;
};

// Inserts sheet rows 2 to `ultimaLinha` (`celula(linha, coluna)`, both from
// 1) into `tabela` by the mapping, on `tr` as one unit committed once. A row
// whose value does not fit its column is left out with a line in the log;
// an empty sheet row is skipped. Throws db::Error (nothing stored) on a
// database failure or a name the table does not have. `generator`: when not
// empty and existing, the key column `chave` takes its next value (else the
// table's own insert trigger gives the key).
Resultado Insere(db::Transaction& tr, const QString& tabela, const QString& chave, const QString& generator,
                 const QList<Origem>& origem, const QList<Destino>& destino,
                 const std::function<QString(int, int)>& celula, int ultimaLinha);

}  // namespace importaexcel

class TFrImportExcel : public QFrame {
    Q_OBJECT
public:
    explicit TFrImportExcel(QWidget* parent = nullptr);
    ~TFrImportExcel() override;

    QString Arquivo;   // the workbook's file name
    QString Arquivof;  // the target table
    int Colunas = 0;   // sheet columns read, the fixed column included

    // Operations of the frame's controls.
    void SpeedButton3Click();
    // Reads the sheet of w_Path + Arquivo; false (said to the user) when it cannot be read.
    bool w_TabelasDblClick();
    void w_TabelasFDblClick();
    // Offers the services table and opens it (the host calls it).
    void SpeedButton4Click();
    void PageControl1Change();
    // Builds the two mapping lists (what showing "Exportar Dados" does).
    void MontaMapeamento();
    // Inserts the sheet into the target; the rows inserted, -1 when nothing was.
    int BitBtn2Click();

    // The price table the host positioned (TABELA of the new services).
    std::function<QVariant()> tabelaAtual;
    // The open dialog (tests replace it): the chosen file, empty when cancelled.
    std::function<QString()> escolheArquivo;

    QLineEdit* w_Path = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QTableWidget* w_Tabelas = nullptr;
    QLineEdit* x_Linhas = nullptr;
    QLabel* Status = nullptr;
    QCheckBox* cbBinario = nullptr;
    QProgressBar* Progresso = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabEXCEL = nullptr;
    QWidget* TabFirebird = nullptr;
    QWidget* TabExportar = nullptr;
    QWidget* TabLog = nullptr;
    QTableWidget* TabExcel = nullptr;
    QTableWidget* w_TabelasF = nullptr;
    ui::DBGrid* GradeTabelaF = nullptr;
    QTableWidget* Tab1 = nullptr;
    QTableWidget* Tab2 = nullptr;
    QLineEdit* w_Destino = nullptr;
    QLineEdit* w_Chave = nullptr;
    QLineEdit* w_Generator = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPlainTextEdit* LogImporta = nullptr;
    db::Query* TabelaF = nullptr;
    db::DataSource* xTabelaF = nullptr;

private:
    // The last sheet row read (N); 0 before any reading.
    int m_ultimaLinha = 0;
    QString celulaGrade(int linha, int coluna) const;
    QList<importaexcel::Origem> origem() const;
    QList<importaexcel::Destino> destino() const;
    void resumoColunas();
};
