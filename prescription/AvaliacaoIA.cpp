/*
 * Asks a chat service which prescribed medicines share an active ingredient with the patient's
 * allergies, and shows question and answer in a dialog. Button5Click finds the prescription and
 * its patient, checks the configuration, and has Mensagens write the question as two text tables,
 * fed by the billing and stock databases. The messages go out as one JSON request, and the reply
 * is added below them. A configuration, connection or format failure ends in a message to the
 * user, without opening the dialog.
 */
#include "prescription/AvaliacaoIA.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "clinical_documents/xDiagnosticoIA.h"
#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"

namespace {

// Goes from the kit to its products in one database and from each product to its substances in
// another, so a single join cannot do it. A substance found in two products is listed twice.
// Without the stock database the list is empty, and the medicine's row is still written with
// nothing in its last column.
QStringList avaliaSubstancias(int kit)
{
    QStringList produtos;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :K"));
        q.setParam(QStringLiteral("K"), kit);
        q.open();
        for (; !q.eof(); q.next()) produtos.append(q.field(0)->asString().trimmed());
    }
    QStringList nomes;
    if (!SGBD()->Almoxa) return nomes;
    for (const QString& produto : produtos) {
        db::Query s(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        s.setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.SUB_CODIX, P.DOSAGEM, S.SUB_DESC"), QStringLiteral("FROM PRODUTOSUB P"),
                             QStringLiteral("INNER JOIN SUBSTANCIAS S ON (S.SUB_CODIX = P.SUB_CODIX)"), QStringLiteral("WHERE P.PRODUTO = :P")});
        s.setParam(QStringLiteral("P"), produto.toInt());
        s.open();
        for (; !s.eof(); s.next()) nomes.append(s.field(3)->asString().trimmed());
    }
    return nomes;
}

// Gives one name for each allergy row, in INDICE order. The substance's name from the stock
// database is preferred; the typed description stands in when the row has no substance, the stock
// database is absent, or the code is not found there.
QStringList avaliaAlergias(int paciente)
{
    QList<int> principios;
    QStringList descricoes;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT PRINCIPIO, DESCRICAO FROM PACIENTEALERGIA WHERE CODIGOPAC = :P ORDER BY INDICE"));
        q.setParam(QStringLiteral("P"), paciente);
        q.open();
        for (; !q.eof(); q.next()) {
            // A null code becomes 0, which the loop below takes as no substance. Both lists grow
            // together, so the same index means the same allergy.
            principios.append(q.field(0)->isNull() ? 0 : q.field(0)->asInteger());
            descricoes.append(q.field(1)->asString().trimmed());
        }
    }
    QStringList nomes;
    for (int i = 0; i < principios.size(); ++i) {
        QString nome;
        if (principios[i] > 0 && SGBD()->Almoxa) {
            db::Query s(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            s.setSql(QStringLiteral("SELECT SUB_DESC FROM SUBSTANCIAS WHERE SUB_CODIX = :S"));
            s.setParam(QStringLiteral("S"), principios[i]);
            s.open();
            if (!s.isEmpty()) nome = s.field(0)->asString().trimmed();
        }
        nomes.append(nome.isEmpty() ? descricoes[i] : nome);
    }
    return nomes;
}

}  // namespace

namespace avaliacaoia {

// The widths 5, 40, 30 and 15 must agree with the heading line in Mensagens, or the columns no
// longer line up. The substances come last because their length is open.
QString LinhaTabelaA(int item, const QString& medicamento, const QString& diluente, const QString& posologia, const QStringList& substancias)
{
    return core::CompletaEspacos(QString::number(item), 5) + u'|' + core::CompletaEspacos(medicamento, 40) + u'|' + core::CompletaEspacos(diluente.trimmed(), 30) +
           u'|' + core::CompletaEspacos(posologia, 15) + u'|' + substancias.join(u',');
}

QString LinhaTabelaB(int item, const QString& substancia) { return core::CompletaEspacos(QString::number(item), 5) + u'|' + core::CompletaEspacos(substancia, 40); }

// Each entry becomes a separate chat message, so the order here is the order the service reads.
// Without a prescription Table A is left out, and without allergies Table B is.
QStringList Mensagens(int nota, int paciente)
{
    QStringList m{QStringLiteral("Você é um assistente de bate-papo"), QStringLiteral("Considere duas tabelas:")};
    if (nota > 0) {
        m << QStringLiteral("A Tabela A é uma tabela contendos os medicamentos prescrito")
          << QStringLiteral("ITEM |NOME DO MEDICAMENTO                     |DILUENTE                      |POSOLOGIA      |PRINCIPIO ATIVO");
        struct Linha {
            QString med, dil, pos;
            bool suspenso;
            int kit;
        };
        // The rows are gathered before any substance is looked up, since avaliaSubstancias opens
        // its own query on the same database and transaction.
        QList<Linha> linhas;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT MEDICAMENT, DILUENTE, POSOLOGIA, SUSPENSO, A_KITS FROM NOTAMED2 WHERE A_NOTAMED = :N "
                                    "ORDER BY ORDEM, SEQUENCIA"));
            q.setParam(QStringLiteral("N"), nota);
            q.open();
            for (; !q.eof(); q.next())
                linhas.append({q.field(0)->asString(), q.field(1)->asString(), q.field(2)->asString(),
                               q.field(3)->asString().trimmed() == QLatin1String("S"), q.field(4)->isNull() ? 0 : q.field(4)->asInteger()});
        }
        int item = 0;
        for (const Linha& l : linhas) {
            // Counted before the skip, so numbers keep the place in the prescription: if the
            // second of three rows is suspended, the table shows items 1 and 3.
            ++item;
            if (l.suspenso || l.kit <= 0) continue;
            m << LinhaTabelaA(item, l.med, l.dil, l.pos, avaliaSubstancias(l.kit));
        }
    }
    const QStringList alergias = avaliaAlergias(paciente);
    if (!alergias.isEmpty()) {
        m << QStringLiteral("Tabela B é uma tabela principios ativos") << QStringLiteral("ITEM |PRINCIPIO ATIVO");
        for (int i = 0; i < alergias.size(); ++i) m << LinhaTabelaB(i + 1, alergias[i]);
    }
    m << QStringLiteral("liste enumerando os medicamentos cujo o principio ativo em ambas as tabelas (A e B).")
      << QStringLiteral("Faça um pequeno resumo sobre as propriedades alergicas, somente dos medicamentos cujo o principio ativo estão listados em "
                        "ambas as tabelas (A e B)");
    return m;
}

// Returns true only after the dialog has been shown and closed; each earlier exit returns false
// after telling the user why.
bool Button5Click(TCad_PrescricaoMed* janela)
{
    db::DataSet* cab = janela->NotaMed;
    const int nota = cab->active() && !cab->isEmpty() ? regra::inteiro(cab, "A_NOTAMED") : 0;
    int paciente = 0;
    // The patient is reached through the attendance in CPS1. When no row matches, paciente stays
    // 0.
    if (nota > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT C.CODIGOPAC FROM NOTAMED N INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) WHERE N.A_NOTAMED = :N"));
        q.setParam(QStringLiteral("N"), nota);
        q.open();
        if (!q.isEmpty()) paciente = q.field(0)->asInteger();
    }
    const diagnosticoia::ConfiguracaoIA cfg = diagnosticoia::LeConfiguracaoIA();
    // Checked before the question is built, so an incomplete setup costs no table queries and
    // leaves the dialog alone.
    if (!cfg.completa()) {
        ui::warning(QStringLiteral("O serviço de IA não está configurado.\rPreencha os parâmetros \"%1\", \"%2\" e \"%3\".")
                        .arg(QLatin1String(diagnosticoia::ParametroEndereco), QLatin1String(diagnosticoia::ParametroModelo),
                             QLatin1String(diagnosticoia::ParametroChave)));
        return false;
    }
    const QUrl url(cfg.endereco);
    // The request carries the key and the patient's data: only over an encrypted connection.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        ui::warning(QStringLiteral("O endereço do serviço de IA (parâmetro \"%1\") precisa começar com https://.\r"
                                   "A pergunta leva a chave do serviço e só é enviada por conexão segura.")
                        .arg(QLatin1String(diagnosticoia::ParametroEndereco)));
        return false;
    }

    // The dialog is created once per window and found again by its object name; without the name,
    // every click would add another child. The window is its parent and so deletes it.
    auto* dlg = janela->findChild<TDiagnosticoIA*>(QStringLiteral("AvaliacaoIA"), Qt::FindDirectChildrenOnly);
    if (!dlg) {
        dlg = new TDiagnosticoIA(janela);
        dlg->setObjectName(QStringLiteral("AvaliacaoIA"));
    }
    // The dialog is reused, so it may still hold an earlier question, including one whose request
    // failed before being shown.
    dlg->Memo1->clear();
    const QStringList mensagens = Mensagens(nota, paciente);
    QJsonArray lista;
    for (const QString& texto : mensagens) {
        lista.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), texto}});
        dlg->Memo1->appendPlainText(texto);
    }
    // This rule separates the question above from the answer below.
    dlg->Memo1->appendPlainText(QString(73, u'='));
    // max_tokens limits the length of the answer, so a longer one arrives cut short.
    const QJsonObject pedido{{QStringLiteral("model"), cfg.modelo},
                             {QStringLiteral("max_tokens"), 2048},
                             {QStringLiteral("temperature"), 0.9},
                             {QStringLiteral("messages"), lista}};
    net::HttpRequest req;
    req.method = "POST";
    req.url = cfg.endereco;
    req.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + cfg.chave.toUtf8()}};
    req.body = QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    // Two minutes, as a generated answer can take long to arrive.
    req.timeoutMs = 120000;
    const net::HttpResponse resp = net::Http::perform(req);
    if (!resp.ok()) {
        // A status of 0 means that no HTTP answer came, so there is no code to show.
        const QString motivo = resp.httpStatus != 0 ? QStringLiteral("o serviço respondeu com o código %1").arg(resp.httpStatus)
                                                    : QStringLiteral("não foi possível falar com o serviço");
        ui::error(QStringLiteral("Falha ao consultar o serviço de IA: %1.").arg(motivo));
        return false;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resp.body, &erro);
    // Reading before the error check does no harm: a document that failed to parse gives an empty
    // object, and the missing value is not an array.
    const QJsonValue choices = doc.object().value(QStringLiteral("choices"));
    if (erro.error != QJsonParseError::NoError || !doc.isObject() || !choices.isArray()) {
        ui::error(QStringLiteral("Falha ao consultar o serviço de IA: a resposta do serviço não pôde ser lida."));
        return false;
    }
    // An empty list of choices also clears the question, so the dialog opens blank and the call
    // still counts as done. In the other case a missing "message" or "content" yields an empty
    // string instead of an error.
    const QJsonArray escolhas = choices.toArray();
    if (escolhas.isEmpty())
        dlg->Memo1->clear();
    else
        dlg->Memo1->appendPlainText(escolhas.at(0).toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString());
    dlg->exec();
    return true;
}

}  // namespace avaliacaoia
