/*
 * Gives a patient a new random password, sends it to his mobile phone and stores its hash.
 * enviaNovaSenha() reads the patient, turns back one without a phone or CPF, builds the text with
 * corpo() and sends it. The UPDATE comes last, after a sending that reported success, so a failed
 * one leaves the stored password as it was.
 */
#include "patients/SenhaWeb.h"

#include <QtCore/QVariant>

#include "core/SenhaHash.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace senhaweb {

namespace {

// Read when a hash is made, so setIteracoes() affects only the passwords created after it.
int senhaWebIteracoes = IteracoesSenhaPadrao;

QString senhaWebEmpresa(const char* campo)
{
    db::DataSet* e = DadosEmpresa()->Empresas;
    if (!e) return {};
    // Opened on first use and left open, so the second field of the same message is read without
    // opening it again.
    if (!e->active()) e->open();
    return e->isEmpty() ? QString() : regra::txAberto(e, campo);
}

}  // namespace

void setIteracoes(int n) { senhaWebIteracoes = n; }

QString corpo(const QString& razaoSocial, const QString& nome, const QString& site, const QString& cpf, const QString& senha)
{
    return QStringLiteral("😄") + razaoSocial + QStringLiteral("¿Olá!¿") + QStringLiteral("Prezado(a), ") + nome + QStringLiteral(". ") +
           QStringLiteral("Estamos reenviando seu login e senha para acesso aos resultados de exames realizados ") +
           QStringLiteral("através do site ") + site.trimmed() + QStringLiteral(". Login:") + cpf + QStringLiteral("\r\n") +
           QStringLiteral(" senha: ") + senha;
}

// A hash cannot be turned back into the password, so there is nothing to print. Other values
// return unchanged, as the trim serves the test alone.
QString imprimivel(const QString& guardada) { return ehHashSenha(guardada.trimmed()) ? QString() : guardada; }

Envio enviaNovaSenha(int codigoPac, const Enviador& enviador)
{
    // The patient as stored now, not as some window last read him.
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT A_NOME, A_CPF, CELULAR FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    p.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    p.open();
    // Field numbers follow the SELECT: 0 A_NOME, 1 A_CPF, 2 CELULAR. A code without a patient
    // leaves both texts empty and so ends as SemCelular.
    const QString celular = p.isEmpty() ? QString() : p.field(2)->asString().trimmed();
    const QString cpf = p.isEmpty() ? QString() : p.field(1)->asString().trimmed();
    if (celular.isEmpty()) {
        ui::information(QStringLiteral("Número do Celular do Paciente não está preenchido\rImpossivel enviar mensagem"));
        return Envio::SemCelular;
    }
    if (cpf.isEmpty()) {
        ui::information(QStringLiteral("O sistema só pode enviar mensagens para paciente com C.P.F. preenchidos"));
        return Envio::SemCpf;
    }
    const QString senha = geraSenhaAleatoria(10);
    const QString texto = corpo(senhaWebEmpresa("RAZAOSOCIAL"), p.field(0)->asString(), senhaWebEmpresa("HTML1"), cpf, senha);
    const QString remetente = LeParametro(QStringLiteral("numerowhatappgw"));
    const QString contato = QStringLiteral("55") + celular;
    // A given enviador takes the place of the WhatsApp call, and its answer decides in the same
    // way whether the password is stored.
    const bool enviada = enviador ? enviador(remetente, contato, texto)
                                            : Dados()->SendToWhatsapp(remetente, contato, QStringLiteral("xbazmehqfedc"),
                                                                      QStringLiteral("text"), texto, QStringLiteral("S"))
                                                  .enviado();
    if (!enviada) return Envio::NaoEnviada;
    db::Query grava(SGBD()->Fatura, SGBD()->TransFatura);
    grava.setSql(QStringLiteral("UPDATE PACIENTE SET SENHA = :SENHA WHERE CODIGOPAC = :CODIGOPAC"));
    grava.setParam(QStringLiteral("SENHA"), geraHashSenha(senha, senhaWebIteracoes));
    grava.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    grava.execSQL();
    // Commits at once but keeps the transaction going for the datasets that share TransFatura;
    // other changes pending in it are committed too.
    SGBD()->TransFatura->commitRetaining();
    return Envio::Enviada;
}

}  // namespace senhaweb
