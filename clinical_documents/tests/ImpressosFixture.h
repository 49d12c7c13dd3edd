#pragma once
// Attendance 1 of patient MARIA with professional 1 (DR. TESTE, council CRM
// 5555 / MG) logged in as user 7, a user.ini of its own, a fresh image
// database, and the prints caught instead of shown.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <tuple>
#include <vector>

#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"

class ImpressosFixture : public AtendimentoFixture {
protected:
    QString outrosBancos() const override;
    void SetUp() override;
    void TearDown() override;

    // A template (RECEITA) committed; its key.
    int modelo(const QString& titulo, const QString& corpo, const QString& tipo = QStringLiteral("ATESTADO"),
               const QString& papel = QStringLiteral("A5"), int medico = 0);
    // A document of attendance 1 committed; its key.
    int documento(const QString& titulo, const QString& texto, const QString& papel = QString(),
                  const QString& cabecalho = QString());
    // A key of user.ini [relatorios].
    void opcao(const QString& chave, const QString& valor);
    // The signature picture (or the picture of that name, e.g. the initials "RUBRICA") of a professional in the image bank.
    void assinatura(int medico, const QString& nome = QStringLiteral("ASSINATURA"));
    // NOME, EXTENSAO and the bytes of the committed image rows of an owner,
    // read through another attachment.
    QList<std::tuple<QString, QString, QByteArray>> imagensGravadas(const QString& tipo);

    struct Impressao {
        report::Document doc;
        bool direto = false;
    };
    std::vector<Impressao> impressoes;
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
};

// A rich text with the plain text given, as the editors write it.
QString rtfDe(const QString& texto);
// The document written to a PDF file and read back by pdftotext, one text
// per page, each page's lines with their runs of blanks folded to one.
QStringList textoPdf(const report::Document& doc);
