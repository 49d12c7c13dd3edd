#pragma once
// The inpatient account page ("Conta-F10") of the attendance window: the
// treatments grid with its tool panel and popup, the procedure and mat/med
// line grids edited in place with their buttons and popups, and the
// account commands that follow a change of attendance (automatic closing
// of treatments, the emergency fee). The attendance window creates it once;
// it places its panels into the window's page and works on the shared
// datasets of the data module.
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QMenu;
class QString;
class QPushButton;
class QTabWidget;
class TCad_CPS;
namespace db {
class Field;
class Query;
}
namespace ui {
class DBGrid;
}
namespace Ui {
class ContaInternacao;
}

class TContaInternacao : public QWidget {
public:
    explicit TContaInternacao(TCad_CPS* janela);
    ~TContaInternacao() override;

    // The treatments grid: a click posts the automatic daily lines, a double
    // click checks the account.
    void DBGridInter2CellClick();
    void DBGridInter2DblClick();
    void IncluirTratamentocomplementaraFatura1Click();
    void RecalcularInternamento1Click();
    // "Altera o Tipo de Fatura" of the current treatment.
    void AlteraoTipodeFatura1Click();
    // "Transfeir Procedimentos/Taxas Entre Tratamentos".
    void SpeedButton45Click();
    void w_RetiraDataEnvioClick();
    void BitBtn9Click();
    // The line buttons and popups.
    // The kit launch into the current treatment (also Ctrl+Ins in its line grids).
    void SpeedButton38Click();
    void SpeedButton37Click();
    void SpeedButton39Click();
    void SpeedButton41Click();
    void SpeedButton43Click();
    void SpeedButton50Click();
    void d1Click();
    // "Colocar itens de mat/med para cobrar = S": every line of the treatment charged, all or none.
    void ColocaritensdematmedparacobrarS1Click();
    // The add-on percentages of the current procedure line (Menu3): the 20 %
    // Doppler under its own code, and p of the value without film plus the film.
    void Calcular20Doppler1Click();
    void PercentualSobreProcedimento(double p);
    // Menu3 about to show: the 20 % item only for an insurer without CBHPM table.
    void Menu3Popup();
    // The substitute code rule of the add-ons: the table's key and name,
    // never a price.
    void Inter3CODIGOAMBValidate(db::Field& campo);
    void ReorganizarDatapeloFechamentodaParcela1Click();
    // Entering "Lançar com data Anterior" while "Apropriar-se do CPS" is checked.
    void CheckBox29Enter();
    void BitBtn10Click();
    void BitBtn11Click();
    void DBGridInter3DblClick();
    // A lookup of a line grid's column (key as ui::DBGrid::onLookup gives it).
    void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira);
    void Ordena(ui::DBGrid* grade, int coluna);
    // What a change of the attendance shown starts.
    void DBEdit1Change();

    QMenu* Menu4 = nullptr;
    QMenu* Menu3 = nullptr;
    QMenu* MenuMatMedInt = nullptr;
    // The moment the automatic lines and closings count from (tests set it).
    std::function<QDateTime()> agora;

private:
    // The attendance's warning notes, while the patient has not left.
    void Avisos(int codigo);
    // The exam state of a clinic's attendance in LBLaudo.
    void StatusLaudo(int codigo);
    // `q` ready for `sql` on the attendance's database and transaction, kept
    // from one attendance to the next (closed after each reading): reopened,
    // it keeps its fields and rows.
    db::Query* consultaDaConta(std::unique_ptr<db::Query>& q, const QString& sql);
    void ligaGrades();
    void ligaMenus();
    void habilitaFerramentas();
    void mostraColuna(ui::DBGrid* grade, const char* campo, bool visivel);
    // Every mat/med line of the treatment gets the charge flag, after the question.
    void cobrarMatMed(const QString& cobrar);

    TCad_CPS* m_janela;
    std::unique_ptr<Ui::ContaInternacao> m_ui;
    ui::DBGrid* m_tratamentos = nullptr;
    ui::DBGrid* m_procedimentos = nullptr;
    ui::DBGrid* m_matmed = nullptr;
    QString m_ultimoAtendimento;
    std::unique_ptr<db::Query> m_avisos, m_laudo;
};
