#pragma once
// The services catalogue of a price table: the procedures of the table
// chosen at the top, the page that imports a price table from a
// spreadsheet into it, and the page "Atualiza SUS" that turns the public
// system's monthly procedure tables into a new price table.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class TFrImportExcel;
namespace Ui {
class TCad_Servicos;
}
namespace sigtap {
struct Previa;
}
namespace report {
struct Document;
}

namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TCad_Servicos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Servicos(QWidget* parent = nullptr);
    ~TCad_Servicos() override;

    // The price table shown (NUMERO of TABELAHON); null without one.
    QVariant tabelaAtual() const;
    // Shows the price table `numero`.
    void mostraTabela(int numero);
    // What showing the page "Importar Excel" does: the services table as the
    // target, up to 5000 sheet rows.
    void PageControl1Change();

    // "Atualiza SUS": the file button, the preview of the tab shown,
    // "Criar Tabela", one relation file alone (the menu of "Importar
    // Arquivo"), and step 2 of the compatibility file.
    void SpeedButton5Click();
    void btnImportarClick();
    void btnCriaTabelaClick();
    void importaSozinho(const QString& metodo);
    void ProcedimentoRegistro1Click();
    void SpeedButton10Click();
    // "Retirar acentuação e duplo espaço": the clean-up of the table shown
    // from the current service to the end of the list.
    void BitBtn1Click();
    // "Pactuação Anual" of the year in ListaAno, "Pactuação Semanal" through the date dialog.
    void PactuacaoAnualClick();
    void PactuacaoSemanalClick();
    // Where a report goes (the preview; replaced by tests).
    std::function<void(const report::Document&)> mostraRelatorio;

    // The price table created by the last "Criar Tabela" (0 before one).
    int TabelaServIns = 0;
    // The open dialog of the file buttons (replaced by tests).
    std::function<QString()> escolheArquivo;

    db::Query* TabelaHon = nullptr;
    db::Query* Servicos = nullptr;
    db::DataSource* DataSource1 = nullptr;
    QComboBox* w_Tabela = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabServicos = nullptr;
    QWidget* TabImportar = nullptr;
    ui::DBGrid* GradeServicos = nullptr;
    TFrImportExcel* FrImportExcel = nullptr;
    QWidget* tbAtualizaSUS = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* ListaAno = nullptr;
    QPushButton* BotaoPactuacao = nullptr;
    QMenu* MenuPactuacao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    std::unique_ptr<Ui::TCad_Servicos> m_ui;

private:
    void recarregaTabelas();
    bool m_limpaRegistros = false;
    void mostraPrevia(const sigtap::Previa& p);
};
