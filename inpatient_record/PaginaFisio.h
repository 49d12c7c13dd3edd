#pragma once
// The physiotherapy procedure buttons of the inpatient record's page
// "Fisio": up to ten procedures of the attendance's insurer, each charging
// its procedure into the account of a public-health-system attendance and
// noting it at the end of the evolution written.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class QPushButton;
class QWidget;
class TCad_Enfermagem;

class TFisioProntuario : public QObject {
    Q_OBJECT
public:
    // The buttons go beside the physiotherapy evolutions of `painel`.
    TFisioProntuario(TCad_Enfermagem* janela, QWidget* pagina, QWidget* painel);

    // The window's page loader: the insurer's procedures on the buttons.
    void carrega(QWidget* pagina, const QString& atendimento);
    // A button pressed: its procedure charged once.
    void BitFisio1Click(QPushButton* botao);
    QList<QPushButton*> botoes() const { return m_botoes; }

private:
    int profissional() const;

    TCad_Enfermagem* m_janela;
    QWidget* m_pagina;
    QString m_atendimento;
    QList<QPushButton*> m_botoes;
};
