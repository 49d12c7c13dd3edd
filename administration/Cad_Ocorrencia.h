#pragma once
// "Relatório de Ocorrência": the shift report of a care team. On a date a
// responsible professional writes an observation and when the emergency
// cart, the laryngoscope and the defibrillator were checked; under it the
// team on duty with their shifts and the timed occurrences of the shift.
// Every user who opens the window sees every report; including, changing
// and deleting follow the user's rights on the menu entry.
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <memory>

class QComboBox;
class QEvent;
class QLabel;
class QPushButton;
class QTabWidget;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}
namespace report {
class Report;
}

class TCad_Ocorrencia : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Ocorrencia(QWidget* parent = nullptr);
    ~TCad_Ocorrencia() override;

    void Incluir();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Excluir();
    void Imprimir();
    void Auditoria();
    // The users' lookup into the team row's code.
    void BuscaMembro();

    db::DataSet* Relatorio = nullptr;
    db::DataSet* Equipe = nullptr;
    db::DataSet* Ocorrencias = nullptr;
    db::DataSource* xRelatorio = nullptr;
    db::DataSource* xEquipe = nullptr;
    db::DataSource* xOcorrencias = nullptr;

    QTabWidget* Paginas = nullptr;
    QComboBox* ComboProfissional = nullptr;
    ui::DBGrid* GradeEquipe = nullptr;
    ui::DBGrid* GradeOcorrencias = nullptr;
    ui::DBGrid* GradeListagem = nullptr;
    QLabel* LabelEstado = nullptr;
    QPushButton *BotaoPrimeiro = nullptr, *BotaoAnterior = nullptr, *BotaoProximo = nullptr, *BotaoUltimo = nullptr;
    QPushButton *BotaoIncluir = nullptr, *BotaoAlterar = nullptr, *BotaoExcluir = nullptr, *BotaoGravar = nullptr,
                *BotaoCancelar = nullptr, *BotaoImprimir = nullptr, *BotaoAuditoria = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void estadoMudou();
    void abreDetalhes();
    void mostraProfissional();
    void releNaChave(db::DataSet* ds, const QVariant& chave);
    QVariant relatorioAtual() const;
    std::unique_ptr<report::Report> m_impressao;
};
