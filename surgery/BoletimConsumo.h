#pragma once
// The page "Consumo" of the surgical bulletin: what the surgery consumed,
// posted straight into the bulletin's account part (the shared Inter3
// procedure lines and Inter32 mat/med lines), one by one or as kits. The
// lines are shown, looked up, priced and checked as on the inpatient
// account page (attendance/LinhasInternacao, the data module's rules).
//
// The shared attendance is another window's too: before anything is shown
// or posted the page stands it on the bulletin's own attendance and its
// account part on the bulletin's treatment, and reads that part as stored.
#include <QtWidgets/QWidget>

class QKeyEvent;
class QModelIndex;
class QPushButton;
class QTabWidget;
class TBoletimCirurgico;
class TGenerico;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

class TBoletimConsumo : public QWidget {
public:
    TBoletimConsumo(TBoletimCirurgico* janela, QWidget* pagina);
    ~TBoletimConsumo() override;

    // The page shown (or the bulletin changed while it shows): the lines of
    // the bulletin's account part, nothing when it has none.
    void Abre();
    // The page left: the line sets this page opened are closed.
    void Fecha();
    // Stands the shared attendance and account part on the bulletin's and
    // reads the part as stored; refuses (message, db::Abort) when the
    // bulletin has no attendance or treatment, or another window is typing
    // into the shared attendance or its lines.
    void PosicionaConta();

    void SpeedButton39Click();   // "Incluir Item (INS)", procedures
    void SpeedButton37Click();   // "Excluir Item"
    void SpeedButton43Click();   // "Incluir Item (INS)", mat/med
    void SpeedButton41Click();   // "Excluir Item ( CTRL + DEL)"
    // The kit launch (SpeedButton38, SpeedButton42, Ctrl+Insert in the grids).
    void LancaKit();
    void SpeedButton45Click();   // the transfer between treatments (both buttons)
    void SpeedButton36Click();   // "Orientação do Procedimento"
    void SpeedButton40Click();   // "Lista de Genericos"
    void BitBtn10Click();
    void BitBtn11Click();
    // A cell lookup of a line grid (the grid's button, F1, Space, a letter).
    void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira);

    QTabWidget* PageControlConsumo = nullptr;
    QWidget* TabHonorarios = nullptr;
    QWidget* TabMatMed = nullptr;
    ui::DBGrid* DBGridInter3 = nullptr;
    ui::DBGrid* DBGrid32 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica, void (TBoletimConsumo::*acao)());
    // Whether the shared datasets stand on the bulletin's attendance and part.
    bool posicionada() const;
    bool posiciona(bool avisa);
    void mostraLinhas(bool sim);
    void inclui(db::DataSet* linhas, ui::DBGrid* grade);
    void exclui(db::DataSet* linhas, const QString& pergunta);

    TBoletimCirurgico* m_janela;
    db::DataSource* m_fonteProcedimentos = nullptr;
    db::DataSource* m_fonteMatMed = nullptr;
    TGenerico* m_generico = nullptr;
    bool m_abriuProcedimentos = false;
    bool m_abriuMatMed = false;
    // A kit launch is running: the buttons and keys that start one wait.
    bool m_lancando = false;
};

// The page "Consumo SUS": the same for an attendance of the public health
// system, whose consumption goes into the attendance's own lines (the shared
// CPS2 procedure lines and CPS3 mat/med lines), as the attendance window's
// account shows them (attendance/LinhasConta).
class TBoletimConsumoSUS : public QWidget {
public:
    TBoletimConsumoSUS(TBoletimCirurgico* janela, QWidget* pagina);
    ~TBoletimConsumoSUS() override;

    void Abre();
    void Fecha();
    // Stands the shared attendance on the bulletin's; refuses (message,
    // db::Abort) without one, or while another window types into it.
    void PosicionaConta();

    // The shortcut panel, acting on the sub-page shown.
    void SpeedButton29Click();   // "Incluir Item (INS)"
    void SpeedButton28Click();   // "Kit de Procedimento (Ctrl + Ins)"
    void SpeedButton27Click();   // "Excluir Item"
    void SpeedButton20Click();   // "Auditoria de Procedimento Conta"
    // The kit of the general lookup into the attendance's lines (or the
    // package dialog when the company works with packages).
    void IncluiPacoteBoletim();
    void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira);

    QTabWidget* PageControlSUS = nullptr;
    QWidget* TabProcedimento = nullptr;
    QWidget* TabMatMedSUS = nullptr;
    ui::DBGrid* GridProcedimento = nullptr;
    ui::DBGrid* GridMatMed = nullptr;
    // The digits typed into the group column of the current line.
    QString letras;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool matMedNaFrente() const;
    bool posiciona(bool avisa);
    void mostraLinhas(bool sim);
    void celulaMudou(const QModelIndex& atual, const QModelIndex& anterior);
    void lancaKit(bool medicoDoAtendimento);

    TBoletimCirurgico* m_janela;
    db::DataSource* m_fonteProcedimentos = nullptr;
    db::DataSource* m_fonteMatMed = nullptr;
    bool m_lancando = false;
};
