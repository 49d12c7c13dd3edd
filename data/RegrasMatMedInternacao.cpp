// Rules of the inpatient mat/med line (Inter32).
#include "data/Acessos.h"
#include "data/RegrasMatMedInternacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1String>
#include <QtCore/QVariant>

#include "core/Arredonda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/PrecoInternacao.h"
#include "data/PrecoMatMed.h"
#include "data/RegrasInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace {

// Holds the object built last. The constructor sets it and the destructor clears it, so it is null
// outside that span.
TRegrasInter32* g_regrasInter32 = nullptr;

}  // namespace

// Callable only while a TRegrasInter32 exists, since it dereferences the pointer the constructor
// sets.
TRegrasInter32& RegrasInter32() { return *g_regrasInter32; }

// The data module becomes the QObject parent, so it deletes this object along with itself.
TRegrasInter32::TRegrasInter32(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("RegrasInter32"));
    g_regrasInter32 = this;
}

TRegrasInter32::~TRegrasInter32()
{
    // If a newer object has taken the pointer over, destroying the older one must leave it in
    // place.
    if (g_regrasInter32 == this) g_regrasInter32 = nullptr;
}

// The handlers capture this, so the object has to outlive their use by Inter32. The field rules
// also run when code in this class writes the field: the A_DATA default set in Inter32AfterInsert
// passes through Inter32A_DATAValidate.
void TRegrasInter32::instala()
{
    db::DataSet* it = DadosInternacao()->Inter32;
    it->addField(QStringLiteral("A_DATA"))->onValidate = [this](db::Field& f) { Inter32A_DATAValidate(f); };
    it->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { Inter32A_MEDICOSValidate(f); };
    it->addField(QStringLiteral("UNIDADENEGOCIO"))->onValidate = [this](db::Field& f) { Inter32UNIDADENEGOCIOValidate(f); };
    db::chain(it->beforeInsert, [this](db::DataSet& ds) { Inter32BeforeInsert(ds); });
    db::chain(it->afterInsert, [this](db::DataSet& ds) { Inter32AfterInsert(ds); });
    db::chain(it->beforeEdit, [this](db::DataSet& ds) { Inter32BeforeEdit(ds); });
    db::chain(it->afterEdit, [this](db::DataSet& ds) { Inter32AfterEdit(ds); });
    db::chain(it->beforePost, [this](db::DataSet& ds) { Inter32BeforePost(ds); });
    db::chain(it->afterPost, [this](db::DataSet& ds) { Inter32AfterPost(ds); });
    db::chain(it->afterCancel, [this](db::DataSet& ds) { Inter32AfterCancel(ds); });
    db::chain(it->beforeDelete, [this](db::DataSet& ds) { Inter32BeforeDelete(ds); });
    db::chain(it->afterDelete, [this](db::DataSet& ds) { Inter32AfterDelete(ds); });
}

// Saves the account part if it is still being inserted or edited, and does nothing otherwise. The
// line handlers call it first, so that a line is not worked on over a part with pending changes.
void TRegrasInter32::postaParte()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (parte->state() == db::State::Insert || parte->state() == db::State::Edit) parte->post();
}

void TRegrasInter32::Inter32BeforeInsert(db::DataSet&)
{
    const int usuario = PrecificacaoMatMed().usuario();
    // The flag given to the send lock is true for a master user or a seller with SUPERACESSO2. An
    // edit counts the master user alone, and a delete passes false for everyone.
    PrecoInternacao().travaEnvio(UsuarioMestre(usuario) || regra::tx(DadosUsuarios()->Vendedor, "SUPERACESSO2") == QLatin1String("S"));
}

void TRegrasInter32::Inter32BeforeEdit(db::DataSet&) { PrecoInternacao().travaEnvio(UsuarioMestre(PrecificacaoMatMed().usuario())); }

void TRegrasInter32::Inter32BeforeDelete(db::DataSet& ds)
{
    // The part is saved before the send lock is asked, so the lock is judged on the stored part.
    postaParte();
    PrecoInternacao().travaEnvio(false);
    ReposicionarItem = 1;
    // The record number has to be taken here: once the row is deleted, Inter32AfterDelete can no
    // longer ask for it.
    RegistroItemReposicionar = ds.recNo();
}

void TRegrasInter32::Inter32AfterInsert(db::DataSet& ds)
{
    // The part is saved before TRATAMENTO, A_HORA and A_DATA are copied from it, so the new line
    // inherits stored values.
    postaParte();
    db::DataSet* parte = DadosInternacao()->Inter2;
    EditandoItem = 0;
    RegistroItemEditado = 0;
    TPrecoMatMed& p = PrecificacaoMatMed();
    p.PosicaoItemExistente = 0;
    // Forgets a repeated item found on an earlier line; otherwise cancelling this new line would
    // move the cursor to that old item.
    p.w_TemItem = 0;
    const int usuario = p.usuario();
    regra::poe(&ds, "USER1", usuario);
    regra::poe(&ds, "CODIGO", usuario);
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    regra::poe(&ds, "CODIGOINT", DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    regra::poe(&ds, "TRATAMENTO", parte->fieldByName(QStringLiteral("TRATAMENTO"))->value());
    regra::poe(&ds, "A_HORA", parte->fieldByName(QStringLiteral("A_HORA"))->value());
    regra::poe(&ds, "GLOSA", 0);
    regra::poe(&ds, "CUSTO", 0);
    regra::poe(&ds, "COBRAR", QStringLiteral("S"));
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    const QString unidade =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("unidadenegocio")).trimmed() : QString();
    // Written only when the user's ini file names a unit. Setting it runs the business unit rule,
    // which an empty default would reach for nothing.
    if (!unidade.isEmpty()) regra::poe(&ds, "UNIDADENEGOCIO", unidade);
    try {
        // The date comes last because its rule may refuse it. By then the other defaults are
        // already in the line, and the caught refusal does not undo the insert.
        regra::poe(&ds, "A_DATA", parte->fieldByName(QStringLiteral("A_DATA"))->value());
    } catch (const db::Abort&) {
        return;   // the date rule refused (a sent part): the line is left without a date
    }
}

void TRegrasInter32::Inter32AfterEdit(db::DataSet& ds)
{
    postaParte();
    // The position is noted now because saving refreshes the part and its lines, which loses the
    // cursor. Inter32AfterPost walks back to this record number.
    RegistroItemReposicionar = ds.recNo();
    ReposicionarItem = 1;
    regra::poe(&ds, "USER2", PrecificacaoMatMed().usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TRegrasInter32::Inter32BeforePost(db::DataSet& ds)
{
    // The stored unit value has two places: it is the rounded one the total is made of.
    const double valor = core::Arredonda(regra::num(&ds, "VALOR"));
    if (!regra::nulo(&ds, "VALOR")) regra::poe(&ds, "VALOR", valor);
    // The total is made from the rounded unit value, not the raw one: 3.333 becomes 3.33, and 3
    // units give 9.99, where the raw value would give 10.00. A null VALOR stays null, but TOTAL is
    // written all the same.
    const double total = core::Arredonda(valor * regra::inteiro(&ds, "QUANTIDADE"));
    regra::poe(&ds, "TOTAL", total);
    // Noted before the save because the dataset has left the Insert state by the time
    // Inter32AfterPost needs to know whether the line was new.
    rw_State = ds.state() == db::State::Insert ? 1 : 0;
    // A private-pay part not sent yet is collected at the desk: the insurer owes nothing.
    if (regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && regra::nulo(DadosInternacao()->Inter2, "A_ENVIO") &&
        regra::tx(DadosEmpresa()->Empresas, "EXPCPSGLOSA") != QLatin1String("N") && ParteParticular(DadosInternacao()->Inter2))
        regra::poe(&ds, "GLOSA", total);
}

void TRegrasInter32::Inter32AfterPost(db::DataSet& ds)
{
    // Commits the line but keeps the transaction usable, so the open datasets can go on reading in
    // it.
    SGBD()->TransFatura->commitRetaining();
    // A recalculation walks the lines and reads the part once at its end.
    if (d.Recalculo) return;
    db::DataSet* parte = DadosInternacao()->Inter2;
    // Has to be read before the refresh replaces it; the comparison below depends on holding both
    // the old and the new total.
    const double antes = regra::num(parte, "TOTAL");
    // Reading the part again reads its lines again too.
    parte->refresh();
    const double depois = regra::num(parte, "TOTAL");
    // A closed private-pay part whose total changed is exported again by its own save.
    if (depois != antes && regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && depois >= 0.01 &&
        !regra::nulo(parte, "A_DATAFIM") && ParteParticular(parte)) {
        // The empty edit and post are there to run the part's own save rules. With a total going
        // from 100.00 to 109.99 on a closed private-pay part they run; with an unchanged total, or
        // one below 0.01, they do not.
        parte->edit();
        parte->post();
    }
    if (rw_State == 1) ds.last();
    if (ReposicionarItem == 1)
        while (!ds.eof() && ds.recNo() != RegistroItemReposicionar) ds.next();
}

void TRegrasInter32::Inter32AfterDelete(db::DataSet& ds)
{
    SGBD()->TransFatura->commitRetaining();
    DadosInternacao()->Inter2->refresh();
    if (rw_State == 1) ds.last();
    if (ReposicionarItem == 1) {
        // Stops at the first line whose number is not below the deleted one: after deleting record
        // 3 of 5, the cursor rests on the new record 3, formerly the fourth. If the last line was
        // deleted, the walk ends at the end of the data.
        ds.first();
        while (!ds.eof() && ds.recNo() < RegistroItemReposicionar) ds.next();
    }
}

// Acts only when a repeated item was noted during pricing (w_TemItem above zero). The note is
// cleared once used, so a later ordinary cancel leaves the cursor alone.
void TRegrasInter32::Inter32AfterCancel(db::DataSet& ds)
{
    TPrecoMatMed& p = PrecificacaoMatMed();
    if (p.w_TemItem > 0) {
        ds.locate(QStringLiteral("CODIGOMM"), {p.w_TemItem});
        p.w_TemItem = 0;
        // The position counts the part's lines from the first: the line that
        // holds the item, whichever line the cursor stood on.
        if (p.PosicaoItemExistente > 1) {
            ds.first();
            // Positions start at 1, so position 4 means three steps from the first line. Position
            // 0 or 1 skips this and keeps the line that locate found.
            ds.moveBy(p.PosicaoItemExistente - 1);
        }
    }
}

void TRegrasInter32::Inter32A_DATAValidate(db::Field&)
{
    // The test is whether the part has a send date. Only a SuperServer session may still set a
    // line date after that.
    if (!regra::nulo(DadosInternacao()->Inter2, "A_ENVIO") && !Sessao().SuperServer)
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Não é Permitido o Lançamento no periodo\rcompreendido após a saida do Paciente"));
}

// Checks that the professional exists, is not inactive and is not barred from the part's insurer,
// and fills in the name on the way. A code of zero or less passes unchecked and leaves the name as
// it was.
void TRegrasInter32::Inter32A_MEDICOSValidate(db::Field& campo)
{
    const int medico = campo.asInteger();
    if (medico <= 0) return;
    db::DataSet* it = DadosInternacao()->Inter32;
    TPrecoMatMed& p = PrecificacaoMatMed();
    ComandoPreparado& m = p.cmd(QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :MED"));
    if (!m.abre({{"MED", medico}}))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item Profissional nº ") + QString::number(medico) + QStringLiteral(" não Cadastrado!"));
    if (m.texto(QStringLiteral("ATIVO")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Profissional encontra-se Inativo\rNão posso incluir mat/med no internamento"));
    regra::poe(it, "NOMEMEDICO", m.valor(QStringLiteral("A_NOME")));
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // The restriction is looked up for plan code 1 alone; other plan codes are accepted at this
    // point.
    if (tipo != 1) return;
    ComandoPreparado& rest = p.cmd(QStringLiteral("SELECT FIRST 1 TIPO FROM MEDICOREST WHERE A_MEDICOS = :MEDICO AND CONVENIO = :CONVENIO"));
    if (rest.abre({{"MEDICO", medico}, {"CONVENIO", regra::inteiro(DadosInternacao()->Inter2, "CONVENIO")}}) &&
        rest.texto(QStringLiteral("TIPO")).trimmed() == QString::number(tipo)) {
        // The name was already written above, so it is blanked before the refusal; otherwise the
        // line would show a professional who was not accepted.
        regra::poe(it, "NOMEMEDICO", QString());
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Profissional nº %1 não pode realizar esse tipo de atendimento nesse Convênio").arg(medico));
    }
}

void TRegrasInter32::Inter32UNIDADENEGOCIOValidate(db::Field& campo) { PrecoInternacao().Inter3UNIDADENEGOCIOValidate(campo); }
