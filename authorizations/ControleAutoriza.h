#pragma once
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

#include "authorizations/ControleAutorizaRegras.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace report {
struct Document;
}
namespace ui {
class DBGrid;
}
class QHBoxLayout;
class TEmpresaSolicitante;
class TFicha_Tiss2Sol;
class TFicha_TissSolInternacao;
class TGuiaAutoriza3;
class TRelatorioOPME;

// "Controle de Autorizações/Solicitações Médicas": the authorisation desk's
// work list of requested items, their statuses, and the booking of an
// authorised item in the appointment book.
class TControleAutoriza : public QWidget {
    Q_OBJECT
public:
    explicit TControleAutoriza(QWidget* parent = nullptr);
    ~TControleAutoriza() override;

    // Rebuilds the condition from the filter controls and reads the list.
    void Filtrar();
    // The filter controls as they stand.
    controleautoriza::Filtro filtroAtual() const;
    // A click on the title of a column.
    void OrdenaColuna(int coluna);
    // The status menu on the current row.
    void ColocaComo(int status);
    // The insurer's answer on the current item: authorisation date and password.
    void InformaAutorizacao();
    // "Excluir": deactivates the current item with a reason.
    void ExcluirClick();
    // "Aproveitamento": billed items over all of the filter's.
    void AproveitamentoClick();
    // "Associar os outros itens à marcação".
    void AssociarOutros();
    // "Realizar Marcação".
    void RealizarMarcacao();
    // The booking watch's tick.
    void VigiaMarcacao();
    // The list's current item (0 when empty).
    int indiceAtual() const;

    // The current row's request documents (ControleAutorizaDocumentos.cpp):
    // 1 the authorisation request guide, 2 the TISS admission request guide,
    // 3 the TISS elective request guide, 4 the OPME report; with the
    // signature and company questions their buttons ask. Empty when the
    // list is empty.
    report::Document DocumentoDaLinha(int opcao);
    // Printed at once or previewed.
    void ImprimeDocumento(int opcao, bool direto);
    // The e-mail menu's option (1 to 4, and 6 which only checks): the document
    // mailed to the insurer's authorisation contact.
    void EnviaEmail(int opcao);
    // The requesting company of "Escolha da Empresa " (tests replace it);
    // false when cancelled, which keeps the last choice.
    std::function<bool(QString& nome, QString& cnpj)> escolheEmpresa;

    QPushButton* Button1 = nullptr;    // "Solicitação de Autorização"
    QPushButton* BitBtn2 = nullptr;    // "Solicitação de Autorização Inter (TISS)"
    QPushButton* BitBtn4 = nullptr;    // "Solicitação de Autorização Eletivo (TISS)"
    QPushButton* BitBtn3 = nullptr;    // "Imprimir OPME"
    QPushButton* BotaoFax = nullptr;   // "email"
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    db::Query* Solicitacao = nullptr;
    ui::DBGrid* Grade = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* data1 = nullptr;
    QDateEdit* data2 = nullptr;
    QComboBox* RadioGroup1 = nullptr;
    QCheckBox* cbOposto = nullptr;
    QComboBox* Filtro = nullptr;
    QComboBox* cbTipo = nullptr;
    QCheckBox* cbConvenio = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cbNotAutorizado = nullptr;
    QComboBox* w_OPMEF = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* BotaoAproveitamento = nullptr;
    QLabel* LabelAproveitamento = nullptr;
    QLabel* TotalReg = nullptr;
    QMenu* MenuStatus = nullptr;
    QAction* Associar = nullptr;
    QTimer* Vigia = nullptr;
    // The appointment book this window books in, created on first use.
    QPointer<QWidget> Marcacao;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ligaDocumentos(QHBoxLayout* barra);
    void atualizaDocumentos();
    void escolheSolicitante();
    QPointer<TGuiaAutoriza3> m_guia3;
    QPointer<TFicha_TissSolInternacao> m_tissInternacao;
    QPointer<TFicha_Tiss2Sol> m_tiss2Sol;
    QPointer<TRelatorioOPME> m_opme;
    QPointer<TEmpresaSolicitante> m_empresa;
    void conta();
    void leLista();
    void mudaPeriodo();
    int m_indiceVigiado = 0;
    QString m_classeMarcacao;
    QString m_ordem = QStringLiteral("ORDER BY SOLICITAGUIA.NUMERO, SOLICITAGUIA.A_DATA");
    bool m_descendente = false;
    controleautoriza::Condicao m_condicao;
};
