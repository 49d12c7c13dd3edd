#pragma once
// The reception queue ticket: a small custom-size form with the company,
// the patient, the desk, the ticket number, the time of printing and a QR
// code of the patient's record number, encoded here (no outside service).
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>

namespace report {
class Report;
}

struct DadosSenha {
    QString razaoSocial;
    QString codigoPac;
    QString nomePaciente;
    QString nomeGuiche;
    int senha = 0;
    bool prioridade = false;
    QDateTime impressao = QDateTime::currentDateTime();
};

class TPacSenha {
public:
    TPacSenha();
    ~TPacSenha();
    TPacSenha(const TPacSenha&) = delete;
    TPacSenha& operator=(const TPacSenha&) = delete;

    // What the next print shows.
    void prepara(const DadosSenha& dados);
    const DadosSenha& dados() const { return m_dados; }
    // The label of a priority ticket prints only when enabled.
    bool w_PrioridadeEnabled() const { return m_dados.prioridade; }
    report::Report& relatorio() { return *m_relatorio; }
    // To the default printer without preview; false (and why) on failure.
    bool imprime(QString* erro = nullptr);

private:
    void monta();
    DadosSenha m_dados;
    std::unique_ptr<report::Report> m_relatorio;
};
