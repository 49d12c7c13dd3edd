#pragma once
// The page "Itens por Horário" of the schedule window: the doses due in a
// two-hour window (or the whole day) of a calendar day, of the patients
// whose latest bed is in the wards ticked, as the procedure
// ITENS_PRESCRICAO_FARMACIA expands the schedules of yesterday to tomorrow.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QPushButton;
class QTableWidget;

namespace Ui {
class TPaginaItensHorario;
}

class TPaginaItensHorario : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaItensHorario(QWidget* parent = nullptr);
    ~TPaginaItensHorario() override;

    struct Item {
        qint64 atendimento = 0;
        qint64 prescricao = 0;
        int indice = 0;
        QString descricao;
        QString dataHora;  // "dd/MM/yyyy hh:mm"
        bool suspenso = false;
    };

    // The page shows: the active wards, all ticked.
    void mostrada();
    // An hour panel (0, 2 ... 22) or "Todos" (24): the window, then the list.
    void HorarioClick(int hora);
    void BotaoConsultaAprazaClick(qint64 soAtendimento = 0);
    void setDia(const QDate& dia);
    const QList<Item>& itens() const { return m_itens; }
    QString inicioJanela() const { return m_inicio; }
    QString fimJanela() const { return m_fim; }
    QTableWidget* CheckDBGrid1 = nullptr;
    // "&Itens da Prescrição": the items sheet of the listed row's prescription, previewed.
    void BitBtn9Click();
    QPushButton* BitBtn9 = nullptr;

    // Today (tests replace it): the procedure's period is the day before to the day after it.
    std::function<QDate()> hoje;

private:
    std::unique_ptr<Ui::TPaginaItensHorario> m_ui;
    QList<Item> m_itens;
    QString m_inicio = QStringLiteral("00:00"), m_fim = QStringLiteral("23:59");
    bool m_listouSelecao = false;  // the click that follows a new day listed it already
};
