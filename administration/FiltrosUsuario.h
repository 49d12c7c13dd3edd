#pragma once
// The filters of the users registry's lists: the active users by department
// (TFiltroDeptoForm, shown without waiting) and one user's logins in a
// period (TFiltroTelaLog, modal).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
namespace Ui {
class TFiltroDeptoForm;
class TFiltroTelaLog;
}
namespace report {
struct Document;
}
class TListaUserDepto;
class TListaLogUser;

class TFiltroDeptoForm : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroDeptoForm(QWidget* parent = nullptr);
    ~TFiltroDeptoForm() override;
    // The department chosen; -1 with "Todos" ticked or none chosen.
    int deptoEscolhido() const;
    // "&Tela": the list of the choice. Empty (and told) when nothing fits.
    report::Document Tela();
    // Shows the list (a preview by default; tests replace it).
    std::function<void(const report::Document&)> mostra;
    Ui::TFiltroDeptoForm* m_ui;
    QButtonGroup* Departamentos = nullptr;

private:
    std::unique_ptr<TListaUserDepto> m_lista;
};

class TFiltroTelaLog : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroTelaLog(QWidget* parent = nullptr);
    ~TFiltroTelaLog() override;
    // The user whose logins are listed; the opener sets it.
    int codUsuario = 0;
    // Fills " Sistema" again: "Todos" and the applications of SISTEMA.
    void PreencheSistemas();
    // The interval choices: 0 "Hoje" ... 5 "Ultimos 30 dias".
    void EscolheIntervalo(int indice, const QDate& hoje = QDate::currentDate());
    QString sistemaEscolhido() const;
    QDateTime inicio() const;
    QDateTime fim() const;
    // "&Tela": the list of the choice.
    report::Document Tela();
    std::function<void(const report::Document&)> mostra;
    Ui::TFiltroTelaLog* m_ui;
    QButtonGroup* Sistemas = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    std::unique_ptr<TListaLogUser> m_lista;
};
