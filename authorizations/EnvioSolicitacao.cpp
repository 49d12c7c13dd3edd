/*
 * Prepares and sends the e-mail that asks an insurer for authorisation, with the request attached
 * as a PDF. Lookups supply the sending account, the insurer's contact and the rule for a procedure
 * code; envia then renders the document and mails it with the text from corpo. Sending does not
 * touch the items: marcaEnviados is a separate call that raises their status. The only state kept
 * between calls is the port set by definePorta.
 */
#include "authorizations/EnvioSolicitacao.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <stdexcept>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/Email.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"

namespace enviosol {

namespace {

// 0 means that no port was set, so contaDaEmpresa leaves the default of Conta in place.
int& envioSolPorta()
{
    static int porta = 0;
    return porta;
}

}  // namespace

void definePorta(int porta) { envioSolPorta() = porta; }

Conta contaDaEmpresa()
{
    Conta c;
    db::Query* e = DadosEmpresa()->Empresas;
    c.host = receita::campo(e, "SMTP");
    c.usuario = receita::campo(e, "USERID");
    c.senha = receita::campo(e, "SENHASMTP");
    c.remetente = receita::campo(e, "EMAILAUTORIZA");
    c.empresa = receita::campo(e, "RAZAOSOCIAL");
    if (envioSolPorta() > 0) c.porta = envioSolPorta();
    return c;
}

// Takes the lowest INDICE among the contacts that have a fax or an e-mail. One of the two is
// enough, so existe does not promise an e-mail address.
Contato contatoAutorizacao(int convenio)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 TELEFONE2, EMAIL FROM CONTATOS WHERE CONVENIO = :CONVENIO AND FUNCAO = 'Autorização' "
                            "AND (TELEFONE2 IS NOT NULL OR EMAIL IS NOT NULL) ORDER BY INDICE"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    Contato c;
    c.existe = !q.isEmpty();
    c.email = receita::campo(&q, "EMAIL");
    c.fax = receita::campo(&q, "TELEFONE2");
    return c;
}

// A rule covers a range of codes, both ends included: 30000 to 39999 covers 31000. Where ranges
// overlap, the lowest INDICE wins.
Regra regraDoConvenio(int convenio, const QString& codigoAmb)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 OBSERVACAO, CODIGOAMB1, CODIGOAMB2, AUTORIZA FROM SERVCONVENIO WHERE CONVENIO = :CONVENIO "
                            "AND CODIGOAMB1 <= :CODIGO AND CODIGOAMB2 >= :CODIGO ORDER BY INDICE"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.setParam(QStringLiteral("CODIGO"), codigoAmb.trimmed());
    q.open();
    Regra r;
    r.existe = !q.isEmpty();
    r.autoriza = receita::campo(&q, "AUTORIZA");
    r.observacao = receita::campo(&q, "OBSERVACAO");
    return r;
}

QString assunto(const QString& empresa) { return QStringLiteral("SOLICITAÇÃO DE AUTORIZAÇÃO - ") + empresa; }

// One entry per line of the message, the empty strings being blank lines; documento changes only
// the wording of the opening sentence.
QStringList corpo(const QString& paciente, const QString& matricula, const QString& usuario, const QString& empresa, bool documento)
{
    return {QStringLiteral("Ao Setor de Autorização"),
            QStringLiteral("Prezado Sr(a)"),
            QString(),
            QString(),
            (documento ? QStringLiteral("Segue em anexo, documento para pedido de autorização do paciente ")
                       : QStringLiteral("Segue em anexo, pedido de autorização do paciente ")) +
                paciente + QStringLiteral(", matricula nº ") + matricula,
            QString(),
            QString(),
            QStringLiteral("Atenciosamente,"),
            QString(),
            usuario,
            QStringLiteral("Setor de Autorização - ") + empresa,
            QString(),
            QString(73, u'-'),
            QStringLiteral("Gerado por: KORVANTELO"),
            QStringLiteral("Tavrolin - sistema de gestão hospitalar")};
}

// Characters that file names cannot hold become "_", so "A/B" with suffix "guia" gives
// "A_B_guia.pdf". An empty name gives "solicitacao_guia.pdf", and a leading dot gets the same
// prefix so the file is not a hidden one. sufixo is used as given.
QString nomeArquivo(const QString& paciente, const QString& sufixo)
{
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString nome = paciente.trimmed();
    nome.replace(proibidos, QStringLiteral("_"));
    if (nome.isEmpty() || nome.startsWith(u'.')) nome.prepend(QStringLiteral("solicitacao"));
    return nome + QStringLiteral("_") + sufixo + QStringLiteral(".pdf");
}

// Only items still at status 0 move to 1, so a later status is never lowered and a second call
// returns 0. Any covering rule with AUTORIZA 'S' is enough here, while regraDoConvenio looks only
// at the first.
int marcaEnviados(int numero)
{
    db::Transaction tr(SGBD()->Fatura);
    db::Query q(SGBD()->Fatura, &tr);
    // DESATIVAR needs its own NULL test, because NULL <> '1' is not true in SQL and such items
    // would be left out.
    q.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 1 WHERE CODIGOCPS2 = :NUMERO AND STATUS = 0 "
                            "AND (DESATIVAR IS NULL OR DESATIVAR <> '1') AND EXISTS (SELECT 1 FROM SOLICITAGUIA S "
                            "INNER JOIN SERVCONVENIO SC ON (SC.CONVENIO = S.CONVENIO) WHERE S.NUMERO = SOLICITAGUIA2.CODIGOCPS2 "
                            "AND SC.CODIGOAMB1 <= SOLICITAGUIA2.CODIGOAMB AND SC.CODIGOAMB2 >= SOLICITAGUIA2.CODIGOAMB "
                            "AND SC.AUTORIZA = 'S')"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    const int n = q.execSQL();
    tr.commit();
    return n;
}

// Failing to create the folder or the PDF throws before any mail is attempted.
void envia(const Conta& conta, const QString& para, const QStringList& texto, const report::Document& doc, const QString& arquivo)
{
    // Patients' documents never stay in a shared folder: the file lives in a
    // folder of this user's, removed as this routine leaves.
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw std::runtime_error("Não foi possível criar a pasta temporária do anexo.");
    const QString caminho = QDir(pasta.path()).filePath(arquivo);
    QString erro;
    if (!report::exportPdf(doc, caminho, &erro))
        throw std::runtime_error((QStringLiteral("Não foi possível gerar o PDF: ") + erro).toStdString());
    // pasta must still be in scope during this call, since its destructor deletes the attachment;
    // the mail routine has to be done with the file when it returns.
    EnviaEmail(conta.host, conta.usuario, conta.porta, assunto(conta.empresa), texto, conta.remetente, para, conta.senha, caminho);
}

}  // namespace enviosol
