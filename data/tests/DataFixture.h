#pragma once
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "data/U_SGBD.h"

// The shared data module is only named here (its constructor and
// destructor are out of line): a test that reads its datasets includes
// data/Arquivos.h, and a change of it recompiles only those.
class TDados;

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

// A program folder whose config.ini opens a fresh copy of the demo database,
// the connection module on it, and the shared data module on demand.
class DadosFixture : public ProgramaFixture {
protected:
    DadosFixture();
    ~DadosFixture() override;
    void SetUp() override;
    void TearDown() override;
    // Writes config.ini on a fresh main database, with further lines of
    // [sgbd] (another database, say), and creates the connection module.
    // SetUp calls it with outrosBancos(); a fixture may call it again.
    void abrePrograma(const QString& sgbdExtra = QString());
    // Further lines of [sgbd] the SetUp's config.ini gets (other databases).
    virtual QString outrosBancos() const { return QString(); }
    // Opens the program as abrePrograma(outrosBancos()) does, on databases
    // that hold the rows `monta` puts in: the first case of the program to
    // ask for `modelo` runs it (on the connection module alone, before any
    // shared data module) and keeps the files it left; that case and every
    // later one open the program on fresh copies of them. The rows are
    // the same for every case that names `modelo` with the same other
    // databases: what differs per case is put in by the case itself.
    void abreProgramaComLinhas(const QString& modelo, const std::function<void()>& monta);
    // Whether the databases abreProgramaComLinhas makes serve the program's
    // other processes too (its shards): kept beside the tests' templates for
    // this build of the program and this day, the first process to ask makes
    // them while the others wait, and they copy them. Only for rows `monta`
    // makes from the databases alone, that leave nothing in the fixture.
    virtual bool linhasDeTodosOsProcessos() const { return false; }
    // Creates the shared data module (runs its creation).
    TDados& criaDados();
    // Runs a statement on the main database (parameters :P0, :P1 ...) and commits it.
    void executa(const QString& sql, const QVariantList& valores = {});
    // First column of the first row of a query (parameters :P0, :P1 ...), or null.
    QVariant valor(const QString& sql, const QVariantList& valores = {});
    // The same as committed, read through another attachment.
    QVariant valorGravado(const QString& sql);
    // First column of the first row as committed in `banco`, read through another attachment.
    static QVariant valorGravadoEm(const db::Database& banco, const QString& sql);
    // Makes `outra` a second attachment to the main database of the test,
    // as another workstation has: its own transactions, its own locks.
    static void ligaOutraEstacao(db::Database& outra);

    std::unique_ptr<TDados> dados;
};
