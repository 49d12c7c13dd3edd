#pragma once
// "Auditoria de Prontuário": the dispensing audit. Billing and audit staff
// see what the stock issued to an attendance (or to every attendance of a
// period) and what came back, beside its prescriptions, evolutions and the
// consumption charts; print the consumption report and the consumption and
// returns of the attendance; and drain the net consumption into a treatment
// of the inpatient account.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "pharmacy/AuditoriaConsultas.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TConsultaAPac;
class TGraficoBarras;
class TLista_Cobrado_Dev_CPS;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace report {
class Report;
}
namespace ui {
class DBGrid;
}
namespace Ui {
class AuditConta;
}

class TAuditConta : public QWidget {
    Q_OBJECT
public:
    explicit TAuditConta(QWidget* parent = nullptr);
    ~TAuditConta() override;

    // Header and filters.
    QLineEdit* Edit1;
    QPushButton* SB2;
    QPushButton* BitBtn2;   // "&Imprimir Consumo"
    QCheckBox* w_folhagasto;
    QPushButton* w_Processa;
    QPushButton* w_Imprime;
    QDateEdit* w_Inicio;
    QDateEdit* w_Fim;
    QLineEdit* w_Hora1;
    QLineEdit* w_Hora2;
    QLineEdit* w_CC1;
    QLineEdit* w_CC2;
    QComboBox* w_Custo1;
    QComboBox* w_Custo2;
    QLineEdit* w_NotaSaida;
    QCheckBox* CheckBox2;
    QLineEdit* w_Prod;
    QCheckBox* CheckBox3;
    QLabel* w_Produtos;
    QCheckBox* w_TodasContas;
    QLineEdit* FiltroTratamento;
    QCheckBox* TodosTratamentos;
    QLabel* NomeTratamento;
    QTabWidget* PageControl1;
    QTabWidget* PageControl2;
    ui::DBGrid* Grid;
    ui::DBGrid* Grid1;
    // Drain page.
    ui::DBGrid* DBGridInter2;
    QPushButton* BitBtn1;   // "Drenar Itens"
    QCheckBox* CheckBox4;
    QDateEdit* DataConta;
    QLineEdit* w_hora;
    QLabel* w_Tratamento;
    QPushButton* BitBtn4;   // "Imprimir Resumo"
    QPlainTextEdit* RichEdit1;
    TGraficoBarras* GraficoSaidas;
    TGraficoBarras* GraficoDevolucoes;

    // Queries of the window.
    db::Query* Paciente;
    db::Query* Paciente1;
    db::Query* ConsultaSaida;
    db::Query* ConsultaDevolucao;
    db::Query* RelacaoSaidas;
    db::Query* RelacaoDevolucoes;
    db::Query* Saidas;
    db::Query* Devolucao;
    db::Query* NotaMed;
    db::Query* Evolucao;

    // The selection of the first page as the controls hold it.
    auditoria::Filtro filtro() const;

    void Edit1Change();
    // Loads the attendance typed in Edit1 (its exit).
    void Edit1Exit();
    void SB2Click();
    void w_TodasContasClick();
    void FiltroTratamentoExit();
    void w_ProdExit();
    void w_ProcessaClick();
    void w_ImprimeClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    // A title click on the issue (0) or return (1) grid.
    void OrdenaColuna(int grade, const QString& campo);
    void PageControl1Change();
    void PageControl2Change();
    // Responsibility and traceability of the current issue (true) or return row.
    QString TextoResponsabilidade(bool saida);

    // Shows a print; tests put a PDF or a text capture in its place.
    std::function<void(report::Report&)> mostraImpressao;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void abreCustos();
    void abreComFiltro(db::Query* q, const auditoria::Composicao& c);
    int indicePagina(const char* nome) const;
    bool podeDrenarPagina() const;

    std::unique_ptr<Ui::AuditConta> m_ui;
    std::unique_ptr<TLista_Cobrado_Dev_CPS> m_listaCobrado;
    TConsultaAPac* m_consultaAPac = nullptr;
    // Title-click sort of each movement grid: the column and "DESC" or empty.
    QString m_ordemCampo[2];
    QString m_ordemDirecao[2];
    std::unique_ptr<report::Report> m_ficha;
    int m_codigoPla = 0;
};
