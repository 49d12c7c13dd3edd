#pragma once
// What the physiotherapy and psychology pages of the inpatient record add to
// their evolutions: up to ten physiotherapy procedures of the attendance's
// insurer as buttons, each charging its procedure into the account of a
// public-health-system attendance and noting it at the end of the evolution
// written; the patient's records of the outside web physiotherapy service,
// whose admission form opens in the browser; and the list of every
// psychology evolution, for those with the psychology service's right.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <functional>

class QPushButton;
class QTabWidget;
class QWidget;
class TCad_Enfermagem;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFisioProntuario : public QObject {
    Q_OBJECT
public:
    // The buttons go beside the physiotherapy evolutions of `painel`; the
    // pages get the sub-pages "Fisioterapia WEB" and "Listagem".
    TFisioProntuario(TCad_Enfermagem* janela, QWidget* pagina, QWidget* painel, QWidget* psicologia, QWidget* painelPsicologia);

    QTabWidget* PageControl5 = nullptr;    // physiotherapy
    QWidget* TabSheet24 = nullptr;         // "Fisioterapia WEB"
    db::Query* Fisioterapia = nullptr;
    ui::DBGrid* DBGrid20 = nullptr;
    QTabWidget* PageControl12 = nullptr;   // psychology
    QWidget* TabListagem = nullptr;        // "Listagem"
    db::Query* Psicologia = nullptr;
    ui::DBGrid* DBGrid25 = nullptr;
    // "Exibir Admissão": the web admission form of the record under the cursor.
    void SpeedButton11Click();
    // Opens an address in the browser (tests replace it).
    std::function<void(const QUrl&)> abreEndereco;

    // The window's page loader: the insurer's procedures on the buttons.
    void carrega(QWidget* pagina, const QString& atendimento);
    // A button pressed: its procedure charged once.
    void BitFisio1Click(QPushButton* botao);
    QList<QPushButton*> botoes() const { return m_botoes; }

private:
    int profissional() const;
    void carregaSubpaginas();
    QString m_endereco;   // the web record service's address, the last one read

    TCad_Enfermagem* m_janela;
    QWidget* m_pagina;
    QWidget* m_psicologia;
    // The window's pages go before its datasets when it closes.
    QPointer<QTabWidget> m_principal;
    QString m_atendimento;
    QList<QPushButton*> m_botoes;
};
