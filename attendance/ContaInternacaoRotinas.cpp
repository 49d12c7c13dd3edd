// The account commands of an admission over the shared datasets.
#include "attendance/ContaInternacaoRotinas.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

#include "core/Arredonda.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/PrecoInternacao.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Runs the function when the scope ends, an exception included.
class ContaIntAoSair {
public:
    explicit ContaIntAoSair(std::function<void()> fn) : m_fn(std::move(fn)) {}
    ~ContaIntAoSair()
    {
        // An empty function is skipped, since calling an empty std::function would throw out of a
        // destructor.
        if (m_fn) m_fn();
    }
    // A copy would run the function a second time when it is destroyed.
    ContaIntAoSair(const ContaIntAoSair&) = delete;
    ContaIntAoSair& operator=(const ContaIntAoSair&) = delete;

private:
    std::function<void()> m_fn;
};

// Screen updates of the datasets stop while a command walks them.
class ContaIntSemTela {
public:
    // Each dataset's screen updates are suspended here and resumed in the destructor, so an early
    // return or an exception in the walk cannot leave a grid frozen.
    explicit ContaIntSemTela(std::initializer_list<db::Query*> ds) : m_ds(ds)
    {
        for (db::Query* q : m_ds) q->disableControls();
    }
    ~ContaIntSemTela()
    {
        for (db::Query* q : m_ds) q->enableControls();
    }
    // A copy would call enableControls twice for one disableControls.
    ContaIntSemTela(const ContaIntSemTela&) = delete;
    ContaIntSemTela& operator=(const ContaIntSemTela&) = delete;

private:
    QList<db::Query*> m_ds;
};

// A date column that holds a date (the empty date of old databases is none).
bool contaIntDataPreenchida(db::Query* q, const char* nome)
{
    // A field that regra::campo does not find counts as not filled, the same as a null one.
    db::Field* f = regra::campo(q, nome);
    return f && !f->isNull() && f->asDateTime().isValid() && f->asDateTime().date() > core::DataZero();
}

// Either date is enough to count the treatment as sent. Recalcula does not use this test when it
// decides whether to re-price; it looks at A_ENVIO alone.
bool contaIntEnviada(db::Query* parte) { return contaIntDataPreenchida(parte, "A_ENVIO") || contaIntDataPreenchida(parte, "A_DATADIA"); }

bool contaIntCobrado(db::Query* q)
{
    // A blank flag counts as charged, so a line drops out of the totals only when COBRAR holds
    // something other than S.
    const QString c = regra::tx(q, "COBRAR").trimmed();
    return c.isEmpty() || c == QLatin1String("S");
}

// The insurer dataset is shared, and later reads such as PARTICULAR or TAXAEMEG come from whatever
// row it stands on. Callers therefore position it first; the search is skipped when the row is
// already the right one.
void contaIntPosicionaConvenio(int convenio)
{
    db::Query* cv = DadosConvenios()->Convenio;
    if (!cv->active()) cv->open();
    if (regra::inteiro(cv, "CONVENIO") != convenio) cv->locate(QStringLiteral("CONVENIO"), {convenio});
}

// A_PORTE of the service; nothing when the service is gone.
std::optional<double> contaIntPorte(const QVariant& servico)
{
    if (servico.isNull()) return std::nullopt;
    ComandoPreparado& q = PrecificacaoMatMed().cmd(QStringLiteral("SELECT A_PORTE FROM SERVICOS WHERE CODIGOSERV = :S"));
    if (!q.abre({{"S", servico.toInt()}})) return std::nullopt;
    return q.valor(QStringLiteral("A_PORTE")).toDouble();
}

// One automatic line of the current treatment: the code prices it, then the
// day is written. A line the insurer's tables price at nothing is dropped,
// not left half-typed in the grid, and the posting stops.
bool contaIntLancaLinha(const QString& codigo, const QDate& dia)
{
    // Returns false when the line was dropped for lack of a value, which makes the loops of
    // LancaDiarias stop. Other failures leave as exceptions after the pending line is cancelled.
    db::DataSet* linhas = DadosInternacao()->Inter3;
    linhas->append();
    try {
        regra::poe(linhas, "CODIGOAMB", codigo);
        regra::poe(linhas, "A_DATA", dia);
        // A line needs its professional: the treatment's physician, else the
        // one responsible for the admission.
        if (regra::nulo(linhas, "A_MEDICOS")) {
            const QVariant medico = !regra::nulo(DadosInternacao()->Inter2, "A_MEDICOS") ? regra::campo(DadosInternacao()->Inter2, "A_MEDICOS")->value()
                                                                          : regra::campo(DadosAtendimento()->CPS1, "MEDRESP")->value();
            // With neither physician known the field stays null and the save rules of the dataset
            // decide about the line.
            if (!medico.isNull()) regra::poe(linhas, "A_MEDICOS", medico);
        }
        if (regra::num(linhas, "VALOR") == 0) {
            linhas->cancel();
            ui::warning(QStringLiteral("O código %1 não tem valor na tabela do convênio: lançamento automático interrompido.")
                            .arg(codigo));
            return false;
        }
        linhas->post();
    } catch (...) {
        // The line is cancelled only while it is still being inserted; if the failure came after
        // it was stored, there is nothing pending to undo.
        if (linhas->state() == db::State::Insert) linhas->cancel();
        throw;
    }
    return true;
}

// Tells whether the code was already posted on that day, which keeps LancaDiarias from posting it
// twice. With todaInternacao the whole admission is searched, so a daily rate posted under
// treatment 1 also blocks treatment 2 on that day; without it only the current treatment counts.
bool contaIntTemLinha(bool todaInternacao, const QString& codigo, const QDate& dia)
{
    db::Query* parte = DadosInternacao()->Inter2;
    QString sql = QStringLiteral("SELECT FIRST 1 INTER3NO FROM INTER3 WHERE CODIGOINT = :INT AND CODIGOAMB = :COD AND A_DATA = :DIA");
    QVariantMap p{{"INT", regra::inteiro(parte, "CODIGOINT")}, {"COD", codigo}, {"DIA", dia}};
    if (!todaInternacao) {
        sql += QStringLiteral(" AND TRATAMENTO = :TRAT");
        p.insert(QStringLiteral("TRAT"), regra::inteiro(parte, "TRATAMENTO"));
    }
    return PrecificacaoMatMed().cmd(sql).abre(p);
}

// A missing or null field gives an invalid QTime, which callers must test with isValid before
// comparing.
QTime contaIntHoraDe(db::Query* q, const char* nome)
{
    db::Field* f = regra::campo(q, nome);
    if (!f || f->isNull()) return {};
    return f->asDateTime().time();
}

}  // namespace

namespace containt {

// Posts the missing automatic lines of the current treatment up to the given moment: first the
// daily rate of DIARIAAUTO, then the assistance code of ASSISTAUTO. Days that already have their
// line are passed over, so it can be called again and again, as a click in the grid does.
void LancaDiarias(const QDateTime& agora)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    if (regra::nulo(parte, "TRATAMENTO") || regra::inteiro(parte, "TRATAMENTO") == 0) {
        ui::warning(QStringLiteral("Necessário abrir tratamento"));
        return;
    }
    if (contaIntEnviada(parte)) return;
    // The treatment's own record decides whether lines are generated: a missing record, a blank or
    // N ends the posting.
    ComandoPreparado& gera = PrecificacaoMatMed().cmd(QStringLiteral("SELECT GERARDIARIA FROM TRATAMENTO WHERE TRATAMENTO = :T"));
    const QString gerar = gera.abre({{"T", regra::inteiro(parte, "TRATAMENTO")}}) ? gera.texto(QStringLiteral("GERARDIARIA")).trimmed() : QString();
    if (gerar.isEmpty() || gerar == QLatin1String("N")) return;
    // Pending changes of the treatment are saved before lines are appended under it, and the
    // values read below are then the stored ones.
    if (parte->state() != db::State::Browse) parte->post();
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();

    const QDate inicio = regra::data(parte, "A_DATA").date();
    // A treatment with an end date gets no automatic lines of either kind.
    const bool aberto = !contaIntDataPreenchida(parte, "A_DATAFIM");
    const QString diaria = regra::tx(parte, "DIARIAAUTO").trimmed();
    const QString assist = regra::tx(parte, "ASSISTAUTO").trimmed();
    const QTime horaDiaria = contaIntHoraDe(parte, "DIARIAHORA");
    const QDate hoje = agora.date();
    const QTime agoraHora = agora.time();

    ContaIntSemTela semTela({parte, linhas});
    db::TransactionUnit juntos(SGBD()->TransFatura);
    // The day before the start day is the last one looked at: the start day
    // belongs to the admission itself.
    // A refusing rule stops the posting; the lines posted before it stay.
    try {
        // Turns false when a line is dropped for having no value. It ends the current loop and
        // also keeps the assistance loop from starting.
        bool segue = true;
        if (!diaria.isEmpty() && aberto) {
            // Walks backwards from today and stops before the start day. With a start on 10 March
            // and today 13 March it looks at the 13th, 12th and 11th.
            for (QDate dia = hoje; segue && inicio < dia; dia = dia.addDays(-1)) {
                // A day already posted is skipped rather than ending the loop, so gaps further
                // back are still filled.
                if (contaIntTemLinha(true, diaria, dia)) continue;
                // Today's rate waits for the hour in DIARIAHORA. With 10:00 there, a run at 09:30
                // posts only the earlier days and a run at 10:00 posts today as well. Without an
                // hour, today is left for a later day's run.
                if (dia == hoje && (!horaDiaria.isValid() || agoraHora < horaDiaria)) continue;
                segue = contaIntLancaLinha(diaria, dia);
            }
        }
        // Here the hour holds back the whole loop, earlier days included, and must have passed:
        // with 10:00 set, nothing is posted at exactly 10:00. Without an hour the loop runs and
        // includes today, unlike the daily rate.
        if (segue && !assist.isEmpty() && aberto && (!horaDiaria.isValid() || agoraHora > horaDiaria)) {
            for (QDate dia = hoje; segue && inicio < dia; dia = dia.addDays(-1)) {
                if (contaIntTemLinha(false, assist, dia)) continue;
                segue = contaIntLancaLinha(assist, dia);
            }
        }
    } catch (const db::Abort&) {
        // The work done so far is stored before the refusal travels on to the caller. Any other
        // exception leaves without this store.
        juntos.store();
        throw;
    }
    juntos.store();
}

// Adds up the charged lines of the current treatment, rounds line values on the way and corrects
// the treatment's two totals when they differ. Procedures go to A_VALOR, mat/med to A_VALOR1.
void ChecaConta()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    const bool enviada = contaIntEnviada(parte);
    // A master user may check a sent account, but enviada stays true, so the lines are left as
    // they are and only the totals can change.
    if (enviada && !UsuarioMestre(PrecificacaoMatMed().usuario())) {
        ui::error(QStringLiteral("Conta com data de Envio ou data de Fatura\rImpossivel Checar Conta"));
        db::abort();
    }
    // Walks a line dataset from the first row to the end and returns the rounded sum of the given
    // column. Rounding of single lines applies to uncharged ones too; only the sum leaves them
    // out.
    const auto soma = [&](db::DataSet* linhas, const char* coluna) {
        if (!linhas->active()) linhas->open();
        ContaIntSemTela semTela({linhas});
        double total = 0;
        linhas->first();
        while (!linhas->eof()) {
            const double valor = regra::num(linhas, coluna);
            if (contaIntCobrado(linhas)) total += valor;
            // Only a line whose stored value changes under rounding is saved, which spares a post
            // and its rules for the others. Read-only columns and sent accounts are not written.
            if (!enviada && valor != core::Arredonda(valor) && !regra::campo(linhas, coluna)->readOnly) {
                linhas->edit();
                regra::poe(linhas, coluna, core::Arredonda(valor));
                linhas->post();
            }
            linhas->next();
        }
        return core::Arredonda(total);
    };
    db::TransactionUnit juntos(SGBD()->TransFatura);
    const double procedimentos = soma(DadosInternacao()->Inter3, "VALOR");
    const double matmed = soma(DadosInternacao()->Inter32, "TOTAL");
    // Both sides are compared rounded, so tiny floating point differences do not cause a save.
    if (core::Arredonda(regra::num(parte, "A_VALOR")) != procedimentos || core::Arredonda(regra::num(parte, "A_VALOR1")) != matmed) {
        // A treatment already being edited is not put into edit again; its pending changes are
        // saved together with the totals.
        if (parte->state() == db::State::Browse) parte->edit();
        regra::poe(parte, "A_VALOR", procedimentos);
        regra::poe(parte, "A_VALOR1", matmed);
        parte->post();
    }
    juntos.store();
    ui::information(QStringLiteral("Checagem Concluida!"));
}

// Creates a second row for the current treatment under the number given in tratamento. The copy is
// made inside the database with one INSERT from a SELECT, so pending edits must be posted first or
// the copy would miss them.
void IncluiComplementar(int tratamento)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    if (parte->state() != db::State::Browse) parte->post();
    // The copy keeps the source's period, insurer, markers, instalment and
    // invoice; the key comes from the table's generator.
    db::Query q;
    NaPrincipal(q);
    // The two column lists match by position, so a column must be added to or removed from both at
    // the same place. The copied amounts A_VALOR, A_GLOSA, A_VALOR1 and FATURAGLOSA start at 0,
    // the receipt date is null, and TRATAMENTO2 records the treatment the copy came from.
    q.setSql(QStringLiteral(
        "INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, A_VIA, A_DATA, A_HORA, A_DATAFIM, A_HORAFIM, A_ENVIO, DOCUMENTOS, "
        "A_DATADIA, FATURA, CODIGO, A_VALOR, A_GLOSA, A_VALOR1, MARCADO, PARCELA, TIPOGUIA, MOTIVOALTA, FATURANO, MEDICA, "
        "ENFERMAGEM, ADM, USER1, USER2, DATA1, DATA2, MEDICOSOL, TIPO, CODSERV1, CODSERV2, CODSERV3, DIARIA, DESCONTO, "
        "P_VALOR, P_VALOR1, VALORDISCO, DATAREPRESENTA, DATASINC, FATURAGLOSA, A_GUIA, DATARECEBIMENTO, IP, VERSAO, "
        "DIARIAAUTO, DIARIAHORA, TRAVADIA, ASSISTAUTO, TIPOACOMODACAO, TIPOENFERMARIA, DATAGLOSA, USERGLOSA, ALTAMEDICO, "
        "ALTAANESTESISTA, ALTAAUDITOR, ALTAFARMACIA, ALTAENFERMAGEM, TIPOALTATISS, TRATAMENTO2) "
        "SELECT CODIGOINT, :NOVO, CONVENIO, A_VIA, A_DATA, A_HORA, A_DATAFIM, A_HORAFIM, A_ENVIO, DOCUMENTOS, A_DATADIA, "
        "FATURA, CODIGO, 0, 0, 0, MARCADO, PARCELA, TIPOGUIA, MOTIVOALTA, FATURANO, MEDICA, ENFERMAGEM, ADM, :USUARIO, NULL, "
        "CURRENT_TIMESTAMP, NULL, MEDICOSOL, TIPO, CODSERV1, CODSERV2, CODSERV3, DIARIA, DESCONTO, P_VALOR, P_VALOR1, "
        "VALORDISCO, DATAREPRESENTA, DATASINC, 0, A_GUIA, NULL, :IP, :VERSAO, DIARIAAUTO, DIARIAHORA, TRAVADIA, ASSISTAUTO, "
        "TIPOACOMODACAO, TIPOENFERMARIA, DATAGLOSA, USERGLOSA, ALTAMEDICO, ALTAANESTESISTA, ALTAAUDITOR, ALTAFARMACIA, "
        "ALTAENFERMAGEM, TIPOALTATISS, TRATAMENTO FROM INTER2 WHERE INTER2NO = :CHAVE"));
    q.setParam(QStringLiteral("NOVO"), tratamento);
    q.setParam(QStringLiteral("USUARIO"), PrecificacaoMatMed().usuario());
    q.setParam(QStringLiteral("IP"), Arquivos::IPEstacao);
    q.setParam(QStringLiteral("VERSAO"), Arquivos::VersaoSistema);
    q.setParam(QStringLiteral("CHAVE"), regra::inteiro(parte, "INTER2NO"));
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
    // The row was inserted behind the dataset's back, so it is reopened to show it.
    parte->close();
    parte->open();
}

// Re-prices every eligible line by writing its code again, which sets off the pricing rules of the
// fields. Returns false when there is nothing to recalculate or the user declines, and true after
// a run; refusals leave through db::abort. Accounts of plan 3 or 9 go through Inter3 and Inter32,
// the others through CPS2 and CPS3.
bool Recalcula(bool silencioso, bool paginaConta)
{
    TDados* d = Dados();
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty()) return false;
    db::DataSet* parte = DadosInternacao()->Inter2;
    const int plano = regra::inteiro(cab, "CODIGOPLA");
    const bool internacao = plano == 3 || plano == 9;
    if (internacao && parte->active() && !parte->isEmpty() && regra::inteiro(parte, "FATURANO") != 0) {
        ui::error(QStringLiteral("Conta já Enviada Impossivel Recalculo"));
        db::abort();
    }
    if (regra::inteiro(cab, "FATURA") > 0 && plano < 3) {
        ui::error(QStringLiteral("Conta já enviada. Impossível alteração"));
        db::abort();
    }
    // silencioso drops this question and the closing message of the CPS2 path. On an admission the
    // mat/med question and the closing message still appear.
    if (!silencioso &&
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja recalcular o CPS?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    if (internacao && !paginaConta) {
        ui::error(QStringLiteral("Escolha Primeiro um Tratamento"));
        db::abort();
    }
    if (internacao && (!parte->active() || parte->isEmpty())) return false;

    // The flags are true only inside the run, a refusal or an error included.
    d->Recalculo = true;
    ContaIntAoSair volta([d] {
        d->Recalculo = false;
        d->RecalculoItem = false;
    });
    db::TransactionUnit juntos(SGBD()->TransFatura);
    // A rule that refuses stops the run; the lines re-priced before it stay.
    const auto guardaRecusa = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const db::Abort&) {
            juntos.store();
            throw;
        }
    };

    if (!internacao) {
        guardaRecusa([&] {
            db::DataSet* itens = DadosConta()->CPS2;
            if (!itens->active()) itens->open();
            const bool sus = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") == 10;
            ContaIntSemTela semTela({itens});
            itens->first();
            while (!itens->eof()) {
                const QString codigo = regra::tx(itens, "CODIGOAMB").trimmed();
                const bool auxiliar = codigo.startsWith(QLatin1String("1712"));
                const bool grau = !regra::tx(itens, "GRAUPARTICIPACAO").trimmed().isEmpty();
                const std::optional<double> porte = contaIntPorte(regra::campo(itens, "CODIGOSERV")->value());
                // An item keeps its price when its code starts with 1712, its GRUPOSUS starts with
                // 04, its service is missing or has an A_PORTE of 1 or more, or it has a
                // participation grade while FROMCONVENIO is 10. So an A_PORTE of 0 is re-priced
                // and one of 1 is not.
                if (!auxiliar && !(grau && sus) && porte && *porte < 1 && !regra::tx(itens, "GRUPOSUS").startsWith(QLatin1String("04"))) {
                    // Read before the code is written, because the pricing may put its own
                    // quantity in the line.
                    const int quantidade = regra::inteiro(itens, "QUANTIDADE");
                    // Marks just this one line's rewrite for the rules that look at the flag; it
                    // is cleared after the post, and by the scope guard if the post fails.
                    d->RecalculoItem = true;
                    itens->edit();
                    regra::poe(itens, "CODIGOAMB", codigo);
                    regra::poe(itens, "QUANTIDADE", quantidade);
                    regra::poe(itens, "VALOR", core::Arredonda(regra::num(itens, "VALOR")));
                    itens->post();
                    d->RecalculoItem = false;
                }
                itens->next();
            }
            db::DataSet* mm = DadosConta()->CPS3;
            if (!mm->active()) mm->open();
            ContaIntSemTela semTelaMM({mm});
            mm->first();
            while (!mm->eof()) {
                const int quantidade = regra::inteiro(mm, "QUANTIDADE");
                mm->edit();
                regra::poe(mm, "CODIGOMM", regra::inteiro(mm, "CODIGOMM"));
                regra::poe(mm, "QUANTIDADE", quantidade);
                // TOTAL is rounded only where the field exists and can be written.
                if (db::Field* t = regra::campo(mm, "TOTAL"); t && !t->readOnly) regra::poe(mm, "TOTAL", core::Arredonda(t->asFloat()));
                mm->post();
                mm->next();
            }
        });
        juntos.store();
        if (!silencioso) ui::information(QStringLiteral("Calculo Realizado com Exito"));
        return true;
    }

    contaIntPosicionaConvenio(regra::inteiro(parte, "CONVENIO"));
    const bool enviada = contaIntDataPreenchida(parte, "A_ENVIO");
    // The keys and the old total are taken before the lines are saved and the treatment is
    // refreshed; the old total is needed below to see whether the run changed anything.
    const int atendimento = regra::inteiro(parte, "CODIGOINT");
    const int tratamento = regra::inteiro(parte, "TRATAMENTO");
    const double totalAntes = regra::num(parte, "TOTAL");
    guardaRecusa([&] {
        if (parte->state() != db::State::Browse) parte->post();
        // This leaves only the lambda: a sent treatment keeps its line prices, while the refresh,
        // the time stamp and the closing message below still run. The same holds for the return
        // taken when there is no mat/med.
        if (enviada) return;
        db::DataSet* linhas = DadosInternacao()->Inter3;
        if (!linhas->active()) linhas->open();
        TPrecoInternacao& preco = PrecoInternacao();
        {
            ContaIntSemTela semTela({linhas});
            linhas->first();
            while (!linhas->eof()) {
                const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
                // A code starting with 1712 gets no A_PORTE at all, so the test below passes over
                // it without a query.
                const std::optional<double> porte =
                    codigo.startsWith(QLatin1String("1712")) ? std::nullopt : contaIntPorte(regra::campo(linhas, "CODIGOSERV")->value());
                if (porte && *porte < 1) {
                    const int quantidade = regra::inteiro(linhas, "QUANTIDADE");
                    // The pricing may replace the professional, so the one on the line is
                    // remembered and put back unless it was null.
                    const QVariant medico = regra::campo(linhas, "A_MEDICOS")->value();
                    d->RecalculoItem = true;
                    linhas->edit();
                    regra::poe(linhas, "CODIGOAMB", codigo);
                    // The quantity rule scales the new price of the quantity
                    // the pricing left back to the remembered one.
                    const int q = regra::inteiro(linhas, "QUANTIDADE");
                    preco.w_QuantAnt1 = q;
                    preco.w_ValorAnt1 = regra::num(linhas, "VALOR");
                    // Film value per unit: a quantity of 2 with A_FILME 16 gives 8. A quantity
                    // below 1 gives 0 and avoids a division by zero.
                    preco.w_FilmeAnt1 = q < 1 ? 0.0 : regra::num(linhas, "A_FILME") / q;
                    d->w_ValorAnt1 = preco.w_ValorAnt1;
                    if (!medico.isNull()) regra::poe(linhas, "A_MEDICOS", medico);
                    // These previous values must be set before this write, since the quantity rule
                    // works from them.
                    regra::poe(linhas, "QUANTIDADE", quantidade);
                    regra::poe(linhas, "VALOR", core::Arredonda(regra::num(linhas, "VALOR")));
                    linhas->post();
                    d->RecalculoItem = false;
                }
                linhas->next();
            }
        }
        ComandoPreparado& tem = PrecificacaoMatMed().cmd(
            QStringLiteral("SELECT FIRST 1 INTER3NO FROM INTER32 WHERE CODIGOINT = :INT AND TRATAMENTO = :TRAT"));
        if (!tem.abre({{"INT", atendimento}, {"TRAT", tratamento}})) return;
        // Asked once for all lines, and only when the treatment has mat/med.
        const bool hoje = ui::showMessage(ui::MsgKind::Warning,
                                          QStringLiteral("Gostaria de recalcular os Mat/Med da conta\rusando valores da data atual?"),
                                          ui::Buttons::YesNo) == ui::Answer::Yes;
        db::DataSet* mm = DadosInternacao()->Inter32;
        if (!mm->active()) mm->open();
        ContaIntSemTela semTela({mm});
        // One moment for the whole run, so all lines are priced at the same instant.
        const QDateTime agora = QDateTime::currentDateTime();
        mm->first();
        while (!mm->eof()) {
            const int codigo = regra::inteiro(mm, "CODIGOMM");
            mm->edit();
            // Written again, the code prices the item at the line's date.
            regra::poe(mm, "CODIGOMM", codigo);
            if (hoje) {
                const double unitario = core::Arredonda(PrecificacaoMatMed().PrecoMatMed(codigo, agora));
                // An item without a price today keeps the one found for the line's date.
                if (unitario > 0) regra::poe(mm, "VALOR", unitario);
            }
            mm->post();
            mm->next();
        }
    });
    // The part's totals come from the database's triggers; read once. A
    // closed private-pay part whose total changed is saved again, which
    // brings its receivable to the new total.
    parte->refresh();
    const double total = regra::num(parte, "TOTAL");
    // For example, a total going from 100.00 to 120.00 leads to the second save; an unchanged
    // total or one below 0.01 does not. The insurer row read here is the one positioned before the
    // walk.
    if (total != totalAntes && total >= 0.01 && regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") &&
        contaIntDataPreenchida(parte, "A_DATAFIM") && regra::tx(DadosConvenios()->Convenio, "PARTICULAR") == QLatin1String("S")) {
        parte->edit();
        parte->post();
    }
    db::Query marca;
    NaPrincipal(marca);
    marca.setSql(QStringLiteral("UPDATE INTER2 SET DATAULTIMORECALC = CURRENT_TIMESTAMP WHERE CODIGOINT = :INT AND TRATAMENTO = :TRAT"));
    marca.setParam(QStringLiteral("INT"), atendimento);
    marca.setParam(QStringLiteral("TRAT"), tratamento);
    marca.execSQL();
    juntos.store();
    ui::information(QStringLiteral("Calculo Realizado com Exito"));
    return true;
}

// Re-prices only the current mat/med line, at the line's own date. The checks stand before the
// edit, so a refused item leaves the line's value as it was.
void RecalculaPrecoMatMed()
{
    db::DataSet* it = DadosInternacao()->Inter32;
    if (!it->active() || it->isEmpty() || it->state() == db::State::Insert) return;
    const int codigo = regra::inteiro(it, "CODIGOMM");
    ComandoPreparado& item = PrecificacaoMatMed().cmd(QStringLiteral("SELECT CODIGOMM, A_NOME, A_CODAMB FROM MATMED WHERE CODIGOMM = :COD"));
    if (!item.abre({{"COD", codigo}})) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não Cadastrado!"));
    if (item.valor(QStringLiteral("A_CODAMB")).toString().trimmed() == QLatin1String("99999999"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrando!"));
    contaIntPosicionaConvenio(regra::inteiro(DadosInternacao()->Inter2, "CONVENIO"));
    Dados()->MudaMatMed(codigo);
    const double preco = core::Arredonda(PrecificacaoMatMed().PrecoMatMed(codigo, regra::data(it, "A_DATA")));
    if (preco == 0) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. sem Preço!"));
    // A line the user is already editing keeps its pending changes and is saved with the new
    // price.
    if (it->state() == db::State::Browse) it->edit();
    regra::poe(it, "VALOR", preco);
    it->post();
}

// Brings the header's totals up to date with the stored parts. The pending part is posted first,
// because the sums are taken from the database and would otherwise miss it.
void TotaisInternamento()
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!cab->active() || cab->isEmpty() || !parte->active()) return;
    if (parte->state() != db::State::Browse) parte->post();
    // The account's one totals routine, the one every line's save runs: the
    // header's totals are the sums of its parts as stored.
    if (Dados()->GravaTotaisConta(regra::campo(cab, "CODIGOCPS")->value())) SGBD()->TransFatura->commitRetaining();
    cab->refresh();
}

// Moves procedure lines dated after the treatment's closing day back to that day. With closing on
// 20 March, a line of the 22nd becomes the 20th and one of the 18th stays. An open treatment is
// left alone, and the final message appears in both cases.
void ReorganizaDatas()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (parte->active() && !parte->isEmpty() && contaIntDataPreenchida(parte, "A_DATAFIM")) {
        if (!linhas->active()) linhas->open();
        const QDate fim = regra::data(parte, "A_DATAFIM").date();
        ContaIntSemTela semTela({linhas});
        db::TransactionUnit juntos(SGBD()->TransFatura);
        try {
            linhas->first();
            while (!linhas->eof()) {
                if (regra::data(linhas, "A_DATA").date() > fim) {
                    linhas->edit();
                    regra::poe(linhas, "A_DATA", fim);
                    linhas->post();
                }
                linhas->next();
            }
        } catch (const db::Abort&) {
            // The rule told its reason; the lines moved before it stay.
            if (linhas->state() != db::State::Browse) linhas->cancel();
        }
        juntos.store();
    }
    ui::information(QStringLiteral("Final do Processo!"));
}

// Closes each open treatment whose period of dias days has run out, walking all treatments of the
// admission. It does nothing while a treatment is being edited, as moving through the rows would
// disturb that edit.
void FechaTratamentos(int dias, const QDate& hoje)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (dias <= 0 || !cab->active() || cab->isEmpty()) return;
    if (!parte->active()) parte->open();
    if (parte->isEmpty() || parte->state() != db::State::Browse) return;
    const QDate admissao = regra::data(cab, "A_DATAFAT").date();
    const bool temSaida = contaIntDataPreenchida(cab, "DATASAIDA");
    const QDate saida = regra::data(cab, "DATASAIDA").date();
    const int onde = parte->recNo();
    parte->first();
    while (!parte->eof()) {
        QDate p = regra::data(parte, "A_DATA").date();
        // Moves the start back to the beginning of its period counted from the admission. With
        // admission on 1 March, dias 15 and a start on 20 March, 19 days have passed, so p goes
        // back 4 days to 16 March. Only the local date moves, not A_DATA; the loop ends at the
        // admission day at the latest.
        if (admissao.isValid() && admissao < p)
            while (admissao.daysTo(p) % dias != 0) p = p.addDays(-1);
        // Strictly more than dias days must have passed: in the same example 31 March is day 15
        // and closes nothing, 1 April does.
        if (!contaIntDataPreenchida(parte, "A_DATAFIM") && p.isValid() && p.daysTo(hoje) > dias) {
            const QDate fimPeriodo = p.addDays(dias);
            parte->edit();
            // Without a discharge, or with one after the period, the treatment ends at the
            // period's last date. A discharge on or before that date gives its own date, hour and
            // reason instead.
            if (!temSaida || saida > fimPeriodo) {
                regra::poe(parte, "A_DATAFIM", fimPeriodo);
                regra::poe(parte, "A_HORAFIM", QTime(9, 59));
                regra::poe(parte, "TIPOALTATISS", QStringLiteral("16"));
            } else {
                regra::poe(parte, "A_DATAFIM", saida);
                regra::poe(parte, "A_HORAFIM", regra::campo(cab, "HORASAIDA")->value());
                const QString tipo = regra::tx(cab, "TIPOALTATISS").trimmed();
                regra::poe(parte, "TIPOALTATISS", tipo.isEmpty() ? QVariant() : QVariant(tipo));
                if (tipo.isEmpty()) ui::warning(QStringLiteral("Motivo Alta Tiss não informado na saída do paciente"));
            }
            const QString nome = regra::tx(parte, "NOME").trimmed();
            parte->post();
            // Committed one by one, so a later failure does not undo treatments already closed and
            // announced.
            SGBD()->TransFatura->commitRetaining();
            ui::warning(QStringLiteral("O Tratamento ") + nome + QStringLiteral(" foi fechado automaticamente por está a mais de ") +
                        QString::number(dias) + QStringLiteral(" dias em aberto."));
        }
        parte->next();
    }
    // Returns to the row that was current before the walk, provided the number still lies within
    // the rows.
    if (onde >= 0 && onde < parte->recordCount()) parte->setRecNo(onde);
}

// Posts the insurer's emergency fee once on a plan 2 attendance that has lasted longer than
// HORAAUTOEMEG hours. Discharged, invoiced or checked attendances are left alone, as is one whose
// items are being edited.
void TaxaEmergencia(const QDateTime& agora)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::DataSet* itens = DadosConta()->CPS2;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOPLA") != 2) return;
    if (contaIntDataPreenchida(cab, "DATASAIDA") || !itens->active() || itens->state() != db::State::Browse) return;
    if (regra::inteiro(cab, "FATURA") != 0 || regra::tx(cab, "CONFERIDO").trimmed() == QLatin1String("S")) return;
    contaIntPosicionaConvenio(regra::inteiro(cab, "CONVENIO"));
    const QString taxa = regra::tx(DadosConvenios()->Convenio, "TAXAEMEG").trimmed();
    const int horas = regra::inteiro(DadosConvenios()->Convenio, "HORAAUTOEMEG");
    if (taxa.isEmpty() || horas <= 0) return;
    // Qt takes midnight when the date is valid and the time is not, so a missing A_HORA counts
    // from 00:00; only a missing date makes the start invalid.
    const QDateTime inicio(regra::data(cab, "A_DATAFAT").date(), contaIntHoraDe(cab, "A_HORA"));
    // Starting at 08:00 with 6 hours, nothing is posted at exactly 14:00, only after it. The
    // qint64 keeps a large hour count from overflowing int.
    if (!inicio.isValid() || agora <= inicio.addSecs(qint64(horas) * 3600)) return;
    ComandoPreparado& tem =
        PrecificacaoMatMed().cmd(QStringLiteral("SELECT FIRST 1 CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :CPS AND CODIGOAMB = :COD"));
    // A fee already on the attendance, posted by hand or by an earlier run, prevents a second one.
    if (tem.abre({{"CPS", regra::inteiro(cab, "CODIGOCPS")}, {"COD", taxa}})) return;
    itens->append();
    try {
        regra::poe(itens, "CODIGOAMB", taxa);
        regra::poe(itens, "QUANTIDADE", 1);
        itens->post();
    } catch (...) {
        // A half-filled line is removed before the error goes on, so the grid is not left in
        // insert state.
        if (itens->state() == db::State::Insert) itens->cancel();
        throw;
    }
}

}  // namespace containt
