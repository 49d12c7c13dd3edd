#pragma once
// What the tests of the attendance window share: the window of the test, the
// session's user, attendances made for the test and the way to stand on one.
#include <QtCore/QDate>
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <gtest/gtest.h>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/ui/MainFrame.h"
#include "tests/support/ScriptedMessages.h"

class TPainelProntuario;

class CadCpsJanelaFixture : public AtendimentoFixture {
protected:
    // The window goes first, then the messages, the main frame and the session.
    void TearDown() override;

    // The stock and financial databases beside the main one (for outrosBancos).
    static QString bancosEstoqueFinanceiro();
    // Those two and the image bank, where the record panel's documents find their signatures.
    static QString bancosComImagens();
    // An attendance of the patient on the insurer with the type (CODIGOPLA), at 09:00 of the day.
    void insereCPS(int codigo, int paciente, int convenio, int tipo, const QDate& dia);
    // The logged-in user with his rights.
    void sessao(int usuario);
    // The window of the test, shown and active; antesDeMostrar sets its hooks.
    TCad_CPS& abre();
    virtual void antesDeMostrar(TCad_CPS&) {}
    // CPS1 reopened on one attendance.
    void vaiPara(int codigo);
    int atual() const;
    // The record documents panel (it keeps names of its own) and a click on one of its shown buttons.
    TPainelProntuario* painel() const;
    void clicaPainel(const char* nome);
    // Whether the page (of the main page control, or of the tab widget that holds it) shows its tab.
    bool paginaVisivel(const char* nome) const;
    // A click on an enabled button of the window, as the user gives it.
    void clica(const char* nome);
    // Leaves a header edit as the user does (the edit writes, then the rule runs).
    void sai(const char* nome, const QString& texto);
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->template controle<T>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    std::unique_ptr<ui::MainFrame> principal;
    std::unique_ptr<tav::test::ScriptedMessages> geral;
    std::unique_ptr<TCad_CPS> janela;
};
