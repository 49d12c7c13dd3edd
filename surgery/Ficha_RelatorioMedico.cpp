/*
 * Lays out the surgeon's report, one group on a new page for each bulletin in NotaSala1. Documento
 * resets Estado, reads the settings that shape the page, and has monta build the bands before the
 * layout walks the query. The group header's beforePrint fills Estado with the attendance, its
 * procedures, the team and the signatures. The header, detail and signature bands then read Estado
 * or the current row through lambdas, so that handler has to run before them.
 */
#include "surgery/Ficha_RelatorioMedico.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <array>
#include <functional>

#include "clinical_documents/ReceitaComum.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

namespace {

// Gives an invalid QVariant both for a column the query lacks and for a NULL one, so callers treat
// the two cases alike.
QVariant relMedicoValor(db::Query* q, const char* nome)
{
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->value() : QVariant();
}

// The surgical procedures of the attendance's account: lines without a fee
// participation whose service is of kind "C", in their order.
QString relMedicoProcedimentos(int codigocps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The COALESCE and TRIM make a NULL participation and a blank one equal. The INNER JOIN drops
    // account lines whose service is not in SERVICOS.
    q.setSql(QStringList{QStringLiteral("SELECT Cps2.GRUPOSUS, Cps2.CODIGOAMB, Servicos.A_NOME, Cps2.CID"),
                         QStringLiteral("FROM CPS2 Cps2 INNER JOIN SERVICOS Servicos ON (Servicos.CODIGOSERV = Cps2.CODIGOSERV)"),
                         QStringLiteral("WHERE Cps2.CODIGOCPS2 = :CODIGOCPS AND COALESCE(TRIM(Cps2.GRAUPARTICIPACAO), '') = '' "
                                        "AND Servicos.A_TIPO = 'C'"),
                         QStringLiteral("ORDER BY Cps2.INDICE")});
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    QStringList linhas;
    for (q.open(); !q.eof(); q.next()) {
        // Group and code are joined without a separator: "04", "070" and "SUTURA" give "04070 -
        // SUTURA", and a CID of "K80" adds ", CID:K80".
        QString l = receita::campo(&q, "GRUPOSUS") + receita::campo(&q, "CODIGOAMB") + QStringLiteral(" - ") + receita::campo(&q, "A_NOME");
        const QString cid = receita::campo(&q, "CID");
        if (!cid.isEmpty()) l += QStringLiteral(", CID:") + cid;
        linhas << l;
    }
    // Breaks go only between lines, so an account without such procedures gives an empty text.
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace

// What the bands of the bulletin being printed show, read when its group starts.
struct TFicha_RelatorioMedico::Estado {
    boletim::Atendimento atendimento;
    // -1 means no attendance has been read yet, so the first group header fetches one.
    int atendimentoLido = -1;
    // cid is the bulletin's own code, while cidDescricao may describe the attendance's code
    // instead.
    QString procedimentos, cid, cidDescricao;
    // Surgeon, first to third assistant, anaesthetist, scrub nurse.
    std::array<boletim::Profissional, 6> equipe;
    QImage assinatura;
    std::array<QImage, 2> assinaturaAuxiliar;
    // Both flags are set in Documento before monta runs and hold for the whole report.
    bool inicioFinal = false;
    bool comAssinatura = false;
    // Not owned: it points at a label inside m_relatorio. Resetting Estado clears it before the
    // old report is destroyed, and monta sets it again.
    report::Item* cobranca = nullptr;
};

TFicha_RelatorioMedico::TFicha_RelatorioMedico(QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>()), m_estado(std::make_unique<Estado>())
{
    NotaSala1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    NotaSala1->setSql(boletim::sqlNotaSala());
}

TFicha_RelatorioMedico::~TFicha_RelatorioMedico() = default;

void TFicha_RelatorioMedico::PorBoletim(int numero) { boletim::porBoletim(NotaSala1, numero); }

void TFicha_RelatorioMedico::PorAtendimento(int codigocps) { boletim::porAtendimento(NotaSala1, codigocps); }

report::Document TFicha_RelatorioMedico::Documento()
{
    if (!NotaSala1->active()) NotaSala1->open();
    NotaSala1->first();
    // Leaves before anything is reset, so the state and report of an earlier print stay as they
    // were.
    if (NotaSala1->isEmpty()) return {};
    Estado& e = *m_estado;
    e = Estado();
    // Only "S", with surrounding blanks ignored, prints the start and end of the surgery; any
    // other value prints the bulletin's single date.
    e.inicioFinal = LeParametro(QStringLiteral("BoletimInicioFinalCirurgia")).trimmed() == QLatin1String("S");
    // A blank name turns off the assistants' pictures as well as the surgeon's, and with them the
    // whole assistants' band.
    e.comAssinatura = !AssinaturaDig.trimmed().isEmpty();
    // The header stands on the company of the first bulletin's insurer.
    e.atendimento = boletim::leAtendimento(receita::campo(NotaSala1, "CODIGOINT").toInt());
    // A fresh report, since monta appends its bands to whatever is there.
    m_relatorio = std::make_unique<report::Report>();
    monta();
    return m_relatorio->layout();
}

// Runs once per print. Whatever it reads directly, such as inicioFinal, is fixed for all
// bulletins; whatever must change with the row has to sit in a lambda or a beforePrint. The
// variable y carries the top of the next line down the header, so a line added in the middle needs
// its own step.
void TFicha_RelatorioMedico::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    Estado& e = *m_estado;
    db::Query* n = NotaSala1;
    r.title = QStringLiteral("Boletim Cirúrgico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(n);
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);
    // The lambda keeps the bare pointer until the layout runs, so pass string literals only.
    const auto campo = [n](const char* nome) { return [n, nome] { return receita::campo(n, nome); }; };
    // Places a caption and, right after it, its value: x 0, caption 12 and value 110 make the
    // value run from 12 to 122, clear of the next caption at 125.
    const auto par = [&](Band& b, double x, double y, double wr, double wv, const QString& rotulo, std::function<QString()> valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, rot);
        return &b.addExpression(x + wr, y, wv, 4.5, std::move(valor)).setFont(val);
    };

    boletim::cabecalho(r.addBand(BandType::PageHeader, boletim::kAlturaCabecalho), L, e.atendimento.empresa, r.title);

    // ---- the bulletin's header: patient, team, classification, procedures
    Band& cab = r.addGroupHeader(0, QStringLiteral("NUMERO"));
    cab.forceNewPage = true;
    cab.autoStretch = true;
    // The attendance is read before the CID description because that description can fall back on
    // the attendance's code. The team and pictures are read again for each bulletin.
    cab.beforePrint = [this, n](Band&) {
        Estado& e = *m_estado;
        // The label is created further down in monta, after this handler is installed, hence the
        // pointer and its check.
        if (e.cobranca) e.cobranca->text = boletim::tipoCobranca(receita::campo(n, "TIPOCOBRANCA"));
        const int cps = receita::campo(n, "CODIGOINT").toInt();
        // The procedures belong to the attendance, not to the bulletin, so consecutive bulletins
        // of one attendance reuse them.
        if (e.atendimentoLido != cps) {
            e.atendimento = boletim::leAtendimento(cps);
            e.procedimentos = relMedicoProcedimentos(cps);
            e.atendimentoLido = cps;
        }
        e.cid = receita::campo(n, "CID");
        // With no CID in the bulletin and "K80" in the attendance, the description is that of K80
        // while the code beside it stays blank.
        e.cidDescricao = boletim::descricaoCid(e.cid.isEmpty() ? e.atendimento.cid : e.cid);
        // This order fixes the indexes of equipe: 0 surgeon, 1 to 3 assistants, 4 anaesthetist, 5
        // scrub nurse. The captions and the signature bands rely on it.
        const char* const codigos[] = {"CIRURGIAO", "AUXILIAR1", "AUXILIAR2", "AUXILIAR3", "ANESTESISTA", "INSTRUMENTADOR"};
        for (size_t i = 0; i < e.equipe.size(); ++i) e.equipe[i] = boletim::leProfissional(relMedicoValor(n, codigos[i]));
        e.assinatura = e.comAssinatura ? boletim::imagemMedico(relMedicoValor(n, "CIRURGIAO"), AssinaturaDig.trimmed()) : QImage();
        // The assistants' pictures are fetched under the fixed name "ASSINATURA"; the name in
        // AssinaturaDig applies to the surgeon's alone.
        for (size_t i = 0; i < e.assinaturaAuxiliar.size(); ++i)
            e.assinaturaAuxiliar[i] =
                e.comAssinatura ? boletim::imagemMedico(relMedicoValor(n, i == 0 ? "AUXILIAR1" : "AUXILIAR2"), QStringLiteral("ASSINATURA")) : QImage();
        return true;
    };
    double y = 0;
    par(cab, 0, y, 12, 110, QStringLiteral("Nome:"), [this] { return m_estado->atendimento.paciente; });
    // A patient code of 0 prints as blank.
    par(cab, 125, y, 20, 20, QStringLiteral("Prontuário"), [this] { return m_estado->atendimento.codigoPac ? QString::number(m_estado->atendimento.codigoPac) : QString(); });
    par(cab, L - 35, y, 22, 13, QStringLiteral("Nota de Sala"), campo("NUMERO"));
    y += 5;
    par(cab, 0, y, 17, 105, QStringLiteral("Convênio:"), [this] { return m_estado->atendimento.convenio; });
    par(cab, 125, y, 22, 30, QStringLiteral("Atendimento:"), campo("CODIGOINT"));
    y += 5;
    // As in campo, the name must outlive the layout. A missing or NULL column prints blank.
    const auto momento = [n](const char* nome) {
        return [n, nome] {
            db::Field* f = n->findField(QLatin1String(nome));
            return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
        };
    };
    // Either branch fills the same line, so y advances equally and nothing below moves.
    if (e.inicioFinal) {
        par(cab, 0, y, 27, 35, QStringLiteral("Inicio Cirurgia:"), momento("INICIOCIR"));
        par(cab, 65, y, 25, 35, QStringLiteral("Final Cirurgia:"), momento("FINALCIR"));
    } else {
        par(cab, 0, y, 20, 40, QStringLiteral("Data e Hora"), momento("DATA"));
    }
    par(cab, 125, y, 17, 30, QStringLiteral("Duração:"), [n] {
        // Taken from the start and end of the surgery even when those two times are not printed.
        return boletim::duracao(n->fieldByName(QStringLiteral("INICIOCIR"))->asDateTime(), n->fieldByName(QStringLiteral("FINALCIR"))->asDateTime());
    });
    y += 5;
    // The bulletin's own description wins over NOME. Code "123" with no description and NOME
    // "HERNIA" gives "123 HERNIA"; trimming removes the leading blank when there is no code.
    par(cab, 0, y, 20, L - 20, QStringLiteral("Tratamento:"), [n] {
        const QString desc = receita::campo(n, "DESC_TRATAMENTO");
        return (receita::campo(n, "A_CODAMB") + QLatin1Char(' ') + (desc.isEmpty() ? receita::campo(n, "NOME") : desc)).trimmed();
    });
    y += 5;
    par(cab, 0, y, 10, 15, QStringLiteral("CID:"), [this] { return m_estado->cid; });
    // Without the start and end the description has the line to itself.
    cab.addExpression(27, y, e.inicioFinal ? 48 : L - 27, 4.5, [this] { return m_estado->cidDescricao; }).setFont(val);
    y += 7;
    const char* const funcoes[] = {"Cirurgião:", "Primeiro Auxiliar:", "Segundo Auxiliar:", "Terceiro Auxiliar:", "Anestesista:"};
    // Five lines of 5 move y by 25. The index is captured by value because the lambda runs long
    // after the loop has ended.
    for (size_t i = 0; i < 5; ++i, y += 5)
        par(cab, 0, y, 32, L - 32, QString::fromUtf8(funcoes[i]), [this, i] { return m_estado->equipe[i].linhaEquipe(); });
    // No scrub nurse: neither the line nor its caption.
    cab.addExpression(0, y, 32, 4.5, [this] { return m_estado->equipe[5].achado ? QStringLiteral("Instrumentador:") : QString(); }).setFont(rot);
    cab.addExpression(32, y, L - 32, 4.5, [this] { return m_estado->equipe[5].linhaEquipe(); }).setFont(val);
    y += 7;
    par(cab, 0, y, 30, 40, QStringLiteral("Tipo de Cirurgia:"), [n] { return boletim::tipoCirurgia(receita::campo(n, "TIPO")); });
    par(cab, 95, y, 32, L - 127, QStringLiteral("Tipo de Anestesia:"), [n] { return boletim::anestesiaCirurgiao(receita::campo(n, "TIPOANEST")); });
    y += 5;
    par(cab, 0, y, 34, 56, QStringLiteral("Potencial Cirurgico:"), [n] { return boletim::potencialCirurgico(relMedicoValor(n, "ESTADOCIRURG")); });
    par(cab, 95, y, 30, 20, QStringLiteral("Risco Cirurgico:"), campo("RISCOCIRURG"));
    y += 5;
    // The billing caption above the procedures takes its text from the
    // bulletin's billing kind on every print.
    e.cobranca = &cab.addLabel(0, y, 80, 4.5, QStringLiteral("Tipo de Cobrança:"), rot);
    y += 5;
    cab.addMemo(0, y, L, 4.5, [this] { return m_estado->procedimentos; }).setFont(val);
    y += 6;
    cab.addLabel(0, y, L, 4.5, QStringLiteral("Diagnóstico Pré-Operatório"), rot);
    cab.addMemo(0, y + 4.5, L, 4.5, campo("DIAGNOSTICOPRE")).setFont(val);
    y += 10;
    cab.addLabel(0, y, L, 4.5, QStringLiteral("Diagnóstico Pós-Operatório"), rot);
    cab.addMemo(0, y + 4.5, L, 4.5, campo("DIAGNOSTICOPOS")).setFont(val);
    y += 10;
    cab.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    // The steps above bring y to 100, so the band is 101 high, replacing the 0 it was created
    // with.
    cab.height = y + 1;

    // ---- the description of the operation, then of the materials
    Band& det = r.addBand(BandType::Detail, 12);
    det.autoStretch = true;
    det.addLabel(0, 1, L, 5, QStringLiteral("Descrição do ato Cirurgico"), Font(QStringLiteral("Arial"), 9, true));
    det.addRichText(0, 6, L, 5, [n] { return boletim::html(receita::campo(n, "RESUMOMEDICO")); });
    // A child band with its own stretching, so the materials text starts below the description of
    // the operation however long that is.
    Band& opme = det.addChild(12);
    opme.autoStretch = true;
    opme.addLabel(0, 1, L, 5, QStringLiteral("Descrição do Material ou OPME Utilizado"), Font(QStringLiteral("Arial"), 9, true));
    opme.addRichText(0, 6, L, 5, [n] { return boletim::html(receita::campo(n, "OPME")); });

    // ---- the surgeon's signature, then the assistants'
    Band& ass = r.addGroupFooter(cab, 36);
    ImageItem& img = boletim::assinatura(ass, L, [this] { return m_estado->equipe[0].nome; }, [this] { return m_estado->equipe[0].linhaCrm(); });
    // The item is built once but the picture changes per bulletin, so it is swapped in here, and
    // hidden when the surgeon has none.
    ass.beforePrint = [this, i = &img](Band&) {
        i->image = m_estado->assinatura;
        i->visible = !m_estado->assinatura.isNull();
        return true;
    };
    // The assistants' band: printed with the signatures when there is a first assistant.
    Band& aux = ass.addChild(36);
    std::array<ImageItem*, 2> fotos{};
    for (size_t i = 0; i < 2; ++i) {
        // With a body width of 190, each assistant gets a column 90 wide, at 0 and at 100. The
        // picture, 60 wide, is centred in it, at 15 and at 115.
        const double x = i == 0 ? 0 : L / 2 + 5;
        const double w = L / 2 - 5;
        fotos[i] = &aux.addImage(x + w / 2 - 30, 2, 60, 18, QImage());
        // Captions and names only for an assistant found among the professionals.
        aux.addExpression(x, 21, w, 4.5, [this, i] {
               return m_estado->equipe[1 + i].achado ? QString::fromUtf8(i == 0 ? "1º Auxiliar" : "2º Auxiliar") : QString();
           })
            .setFont(rot)
            .setAlign(Align::Center);
        aux.addExpression(x, 25.5, w, 4.5, [this, i] { return m_estado->equipe[1 + i].nome; }).setFont(val).setAlign(Align::Center);
        aux.addExpression(x, 30, w, 4.5, [this, i] { return m_estado->equipe[1 + i].linhaCrm(); }).setFont(val).setAlign(Align::Center);
    }
    aux.beforePrint = [this, n, fotos](Band&) {
        // Returning false drops the whole band. The test looks at the first assistant's field
        // alone, so a bulletin with only a second assistant prints none.
        if (!m_estado->comAssinatura || receita::campo(n, "AUXILIAR1").isEmpty()) return false;
        for (size_t i = 0; i < fotos.size(); ++i) {
            fotos[i]->image = m_estado->assinaturaAuxiliar[i];
            // The second column may stay empty: a picture shows only for an assistant who was
            // found and has one.
            fotos[i]->visible = m_estado->equipe[1 + i].achado && !fotos[i]->image.isNull();
        }
        return true;
    };

    boletim::rodape(r, L, QStringLiteral("Ficha_RelatorioMedico"));
}
