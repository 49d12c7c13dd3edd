// Rules of the outpatient mat/med line (CPS3).
#include "data/RegrasCPS3.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1String>
#include <QtCore/QTime>

#include "core/Arredonda.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/PrecoMatMed.h"
#include "data/PrecoProcedimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

// Hooks the rules of the material and medicine lines onto the CPS3 dataset. An insert or edit
// first passes the account locks, then the row gets defaults or the editor's stamp, and the save
// works out TOTAL, asks about repeated products and may deny the whole amount. Insurer, lock and
// booking checks are shared with the pricing object from PrecificacaoMatMed, and deletion uses the
// CPS2 check. The CPS1 header must stand on the line's account, since dates and locks are read
// from it.
TRegrasCPS3::TRegrasCPS3(TDados& dados) : QObject(&dados) { setObjectName(QStringLiteral("RegrasCPS3")); }

TRegrasCPS3::~TRegrasCPS3() = default;

// Must run before CPS3 is edited. The handlers hold a pointer to this object, so it must outlive
// their use by the dataset.
void TRegrasCPS3::instala()
{
    db::DataSet* it = DadosConta()->CPS3;
    it->addField(QStringLiteral("DATA"))->onValidate = [this](db::Field& f) { CPS3DATAValidate(f); };
    it->addField(QStringLiteral("HORA"))->onValidate = [this](db::Field& f) { CPS3HORAValidate(f); };
    regra::soHora(it, "HORA");
    // The captions and formats the account grids show.
    const struct {
        const char* campo;
        const char* rotulo;
        const char* formato;
    } rotulos[] = {{"CODIGOCPS", "Cps", nullptr},           {"CODIGOMM", "Codigo", nullptr},
                   {"A_NOME", "Descrição Mat/Med", nullptr}, {"DATA", "Data", "dd/MM/yy"},
                   {"HORA", "Hora", "hh:mm"},               {"QUANTIDADE", "Quant.", nullptr},
                   {"UNITARIO", "Unitário", "#,##0.00"},    {"TOTAL", "Total", "#,##0.00"},
                   {"GLOSA", "Glosa", "#,##0.00"},          {"LIQUIDO", "Líquido", "#,##0.00"},
                   {"REPRESENTA", "Representado", "#,##0.00"}, {"A_LABO", "Marca", nullptr},
                   {"A_MEDICOS", "Prof.", nullptr},         {"NOMEMEDICO", "Nome do Profissional", nullptr}};
    // A null format leaves the field's display format untouched. The labels are read as UTF-8
    // because several have accents, while the field names and formats are plain Latin-1 text.
    for (const auto& r : rotulos) {
        db::Field* f = it->addField(QLatin1String(r.campo));
        f->displayLabel = QString::fromUtf8(r.rotulo);
        if (r.formato) f->displayFormat = QLatin1String(r.formato);
    }
    it->addField(QStringLiteral("A_CODAMB"))->editMask = QStringLiteral("99.99.999-9;0;_");
    it->addField(QStringLiteral("GLOSA"))->onValidate = [this](db::Field& f) { CPS3GLOSAValidate(f); };
    it->addField(QStringLiteral("REPRESENTA"))->onValidate = [this](db::Field& f) { CPS3REPRESENTAValidate(f); };
    db::chain(it->beforeInsert, [this](db::DataSet& ds) { CPS3BeforeEdit(ds); });
    db::chain(it->beforeEdit, [this](db::DataSet& ds) { CPS3BeforeEdit(ds); });
    db::chain(it->afterInsert, [this](db::DataSet& ds) { CPS3AfterInsert(ds); });
    db::chain(it->afterEdit, [this](db::DataSet& ds) { CPS3AfterEdit(ds); });
    db::chain(it->beforePost, [this](db::DataSet& ds) { CPS3BeforePost(ds); });
    // The CPS2 deletion check can serve here because it examines the header and the user, not the
    // row it is given.
    db::chain(it->beforeDelete, [](db::DataSet& ds) { PrecoProcedimento().CPS2BeforeDelete(ds); });
}

void TRegrasCPS3::CPS3BeforeEdit(db::DataSet&)
{
    // An account with a FATURA number is closed to new lines and to edits alike, as this handler
    // runs before both.
    if (regra::num(DadosAtendimento()->CPS1, "FATURA") != 0)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    TPrecoMatMed& p = PrecificacaoMatMed();
    // The insurer is placed before the lock is checked. 13 and 14 are the numbers handed over for
    // kinds 1 and 2, this dataset's counterpart to 11 and 12 in CPS2.
    p.localizaConvenio();
    p.travaDataConvenio(13, 14);
    if (p.statusMarcacao() == 4)
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra finalizado!"));
}

void TRegrasCPS3::CPS3AfterInsert(db::DataSet& ds)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    regra::poe(&ds, "CODIGOCPS", cab->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    // DATA comes before HORA because the hour rule reads it. Both are copied from the header, so
    // the starting values meet the limits that the two rules impose.
    regra::poe(&ds, "DATA", cab->fieldByName(QStringLiteral("A_DATAFAT"))->value());
    regra::poe(&ds, "HORA", cab->fieldByName(QStringLiteral("A_HORA"))->value());
    regra::poe(&ds, "QUANTIDADE", 1);
    regra::poe(&ds, "GLOSA", 0);
    regra::poe(&ds, "USER1", PrecificacaoMatMed().usuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    regra::poe(&ds, "COBRAR", QStringLiteral("S"));
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    // The user's settings file may not be loaded, so the pointer is tested first. A missing or
    // blank unit leaves UNIDADENEGOCIO unset instead of writing an empty text.
    const QString unidade =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("unidadenegocio")).trimmed() : QString();
    if (!unidade.isEmpty()) regra::poe(&ds, "UNIDADENEGOCIO", unidade);
}

void TRegrasCPS3::CPS3AfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "USER2", PrecificacaoMatMed().usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TRegrasCPS3::CPS3BeforePost(db::DataSet& ds)
{
    // TOTAL is worked out again at each save, with the quantity taken as a whole number: 3 units
    // at 12.35 give 37.05. It is stored before the denial below, whose rule compares against it.
    const double total = core::Arredonda(regra::inteiro(&ds, "QUANTIDADE") * regra::num(&ds, "UNITARIO"));
    regra::poe(&ds, "TOTAL", total);
    // The question is about launching a product again: a new line, or a saved
    // one given another product, against the other lines of the account. A
    // saved line is no earlier posting of itself, so changing its quantity or
    // its charge flag asks nothing.
    const db::Field* produto = regra::campo(&ds, "CODIGOMM");
    const bool lancaProduto = ds.state() == db::State::Insert || (produto && produto->oldValue().toInt() != produto->asInteger());
    // IS DISTINCT FROM also works with a null index. A new line passes null and so is compared
    // with each saved line that has an index, whereas a plain <> would match nothing.
    ComandoPreparado& ja = PrecificacaoMatMed().cmd(QStringLiteral(
        "SELECT FIRST 1 INDICE FROM CPS3 WHERE CODIGOCPS = :CPS AND CODIGOMM = :COD AND INDICE IS DISTINCT FROM :IND"));
    // For a line whose product has not changed, the first test fails and neither the query nor the
    // question is reached.
    if (lancaProduto &&
        ja.abre({{"CPS", regra::num(&ds, "CODIGOCPS")}, {"COD", regra::inteiro(&ds, "CODIGOMM")},
                 {"IND", ds.state() == db::State::Insert ? QVariant() : regra::campo(&ds, "INDICE")->value()}}) &&
        ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Material/Medicamento ") + regra::tx(&ds, "A_NOME") +
                            QStringLiteral(" já está na conta?(03)\rDeseja lançar novamente?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes) {
        // Cancelling drops the pending changes and the abort then stops the post already under
        // way; both are needed, as cancel alone would let this handler return normally.
        ds.cancel();
        db::abort();
    }
    PrecificacaoMatMed().localizaConvenio();
    if (regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && regra::tx(DadosAtendimento()->CPS1, "CONFERIDO") != QLatin1String("S") &&
        regra::tx(DadosConvenios()->Convenio, "PARTICULAR") == QLatin1String("S"))
        regra::poe(&ds, "GLOSA", total);
}

void TRegrasCPS3::CPS3DATAValidate(db::Field& campo)
{
    const QDateTime atendimento = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    // A blank date, or a header without A_DATAFAT, passes unchecked.
    if (campo.isNull() || !atendimento.isValid()) return;
    if (atendimento > campo.asDateTime()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Data < que a data do Atendimento!"));
}

void TRegrasCPS3::CPS3HORAValidate(db::Field& campo)
{
    const QDateTime dia = regra::data(DadosConta()->CPS3, "DATA");
    const QDateTime atendimento = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    const QDateTime hora = regra::data(DadosAtendimento()->CPS1, "A_HORA");
    // All three reference values are needed for the comparison; if one is missing, the hour is
    // accepted.
    if (campo.isNull() || !dia.isValid() || !atendimento.isValid() || !hora.isValid()) return;
    // The time of a line is compared by the clock, whatever day its value
    // carries, and by the minute: the attendance's moment keeps its seconds.
    const auto minuto = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    // An attendance at 08:30:45 counts as minute 510, so a line at 08:30 passes and one at 08:29
    // is refused. On other days any hour is accepted.
    if (dia.date() == atendimento.date() && minuto(hora.time()) > minuto(campo.asDateTime().time()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Horário < que a Horario do Atendimento!"));
}

void TRegrasCPS3::CPS3GLOSAValidate(db::Field& campo)
{
    // Equality is accepted, so a line may be denied in full.
    if (campo.asFloat() > regra::num(DadosConta()->CPS3, "TOTAL"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Glosa não pode ser maior\rque o valor do item"));
}

void TRegrasCPS3::CPS3REPRESENTAValidate(db::Field& campo)
{
    // Together with the rule above this keeps the order of the amounts: with a TOTAL of 100 and a
    // GLOSA of 40, a REPRESENTA of 40 passes and 41 is refused.
    if (campo.asFloat() > regra::num(DadosConta()->CPS3, "GLOSA"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Representação não pode ser maior\rque o valor glosado"));
}
