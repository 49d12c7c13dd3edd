#pragma once
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "data/U_SGBD.h"

// A program folder with instalacao.ini, and the connection module built on it.
class ProgramaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file of the program folder.
    void escreve(const QString& nome, const QString& texto);
    // Creates the connection module on the folder (runs its creation).
    TSGBD& cria();
    // The scrambler's settings of the installation file.
    ConfigInstalacao instalacao() const;

    QTemporaryDir pasta;
    std::unique_ptr<TSGBD> sgbd;
    int encerramentos = 0;
};
