#pragma once
// "Relatório de Produção Profissional": the selection dialog of the
// professional's production and fee report, opened from the main menu for
// the professional linked to the logged user. Its buttons run the report on
// the screen, the printer or as a PDF mailed from the user's account, by
// professional (TRelHonorarioGeral) or by date (TRelHonorarioGeral1); with
// one patient chosen they print that patient's services list instead.
//
// The report never covers another professional than the user's own unless
// the user is the administrator, whatever the hidden controls hold.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TListaPacServicosFin;
class TRelHonorarioGeral;
class TRelHonorarioGeral1;
namespace Ui {
class FiltroProducao;
}
namespace report {
struct Document;
}
namespace producao {
struct OpcoesFiltro;
}

class TFiltroProducao : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroProducao(QWidget* parent = nullptr);
    ~TFiltroProducao() override;

    // The selection text of HONORARIO (`Honorario` true, `Tabela` the alias
    // of the item rows); rebuilds DescricaoFiltro.
    Q_INVOKABLE QString filtroconsulta(bool Honorario, const QString& Tabela);
    // The choices as the filter reads them (a refused choice throws).
    producao::OpcoesFiltro opcoes();

    void FormActivate();
    // The three output buttons: 0 screen, 1 printer, 2 e-mail.
    void BitBtn1Click(int tag);
    void EscolheData(QCheckBox* marcado);
    void w_Data1Exit();

    // Where a generated report goes (tests capture it): tag 0 preview, 1
    // print, 2 the PDF file `arquivo` to mail. Empty: the real outputs.
    std::function<void(const report::Document&, int tag, const QString& arquivo)> saida;

    TRelHonorarioGeral* relatorio() const { return m_rel.get(); }
    TRelHonorarioGeral1* relatorioPorData() const { return m_rel1.get(); }
    TListaPacServicosFin* listaPaciente() const { return m_lista.get(); }

    // Controls the run and the tests read by name.
    QLineEdit *x_med1, *x_Med2, *edConvenio1, *edConvenio2, *Procedimento1, *Procedimento2, *w_Hora1, *w_Hora2, *edpac, *w_CodigoPac1;
    QComboBox *w_Medico1, *w_Medico2, *w_Convenio1, *w_Convenio2, *w_Tipo, *w_Intervalo, *w_Ordem, *dblkUsuario, *w_Depto1,
        *w_UndNegocio, *w_TipoConvenio, *w_Empresa;
    QCheckBox *w_TodosMedicos, *cbOcultar, *w_TodosConvenios, *Todos, *GuiaApto, *GuiaEnf, *GuiaUTI, *GuiaCC, *cbPorHora, *cbusuario,
        *cbDepto, *x_UndNegocio, *cbLancamento, *cbDataFatura, *cbDataRecebimento, *RecebimentoItem, *cbCpsVazia, *w_PulaPagina,
        *CheckBox5, *w_chkConvenio, *CheckBox8, *w_TodasEmpresas1, *w_todospac;
    QListWidget *clbTipo, *CheckListBox1;
    QDateEdit *w_Data1, *w_Data2;
    QGroupBox *w_Medicos, *GroupBox1, *GroupBox3, *GroupBox6, *gbGuia;
    QPushButton *BitBtn1, *BitBtn2, *BotaoEmail, *BitBtn3;
    QPlainTextEdit* Memo1;
    QLabel *w_Horizontal, *w_Vertical, *w_SubMenu;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void executaRelatorio(int tag);
    void executaLista(int tag);
    void entrega(const report::Document& doc, int tag);
    void restringeProfissional();
    bool confereLimite();
    void preencheTipos();
    int chave(const QComboBox* c) const;

    std::unique_ptr<Ui::FiltroProducao> m_ui;
    std::unique_ptr<TRelHonorarioGeral> m_rel;
    std::unique_ptr<TRelHonorarioGeral1> m_rel1;
    std::unique_ptr<TListaPacServicosFin> m_lista;
    QString m_destinatarioEmail;
    QString m_pastaEmail;
    QString m_arquivoPdf;
    bool m_ativando = false;
};

namespace producao {
// The filter descriptions of the last call of filtroconsulta.
QStringList& DescricaoFiltro();
}
