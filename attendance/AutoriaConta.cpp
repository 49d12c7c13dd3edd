/*
 * Builds two information texts, one on the authorship of an inpatient treatment and one with the
 * patient's data, and shows them in message boxes. Field values pass through one formatter that
 * turns closed, empty or null sources into empty text, so the builders can join strings without
 * testing each value. Names and invoice numbers are looked up with one-value queries on the main
 * database. The patient text is opened by a clickable note added to the attendance window, and it
 * is built at the moment of the click from the shared patient row.
 */
#include "attendance/AutoriaConta.h"
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <utility>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "attendance/Cad_CPS.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace {

QString autoriaCampo(db::Query* q, const char* nome)
{
    // The checks run left to right, so a null, closed or empty query is never asked for a field;
    // an unknown column gives empty text as well.
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(nome)) : nullptr;
    if (!f || f->isNull()) return QString();
    const QVariant v = f->value();
    // The format follows the type of the value: a date with time shows seconds, a plain date shows
    // only the day, and the rest is trimmed text.
    if (v.typeId() == QMetaType::QDateTime) return f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return f->asString().trimmed();
}

// The first value of a statement on the main database, as text.
QString autoriaValor(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    // Each map key must be the name of a parameter in the statement, without the colon.
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed();
}

QString autoriaUsuario(const QString& codigo)
{
    bool ok = false;
    const int c = codigo.toInt(&ok);
    // A blank or non-numeric code returns here without a query, so callers can pass a raw field
    // text.
    if (!ok) return QString();
    return autoriaValor(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), c}});
}

// Clicks on the note under the totals.
class AutoriaCliqueNota : public QObject {
public:
    using QObject::QObject;

protected:
    // Reacts to the release of any mouse button and consumes it; other events go on to the base
    // class unchanged.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            ui::runGuarded([] { ExibeMensagem(autoriaconta::TextoPaciente(DadosPacientes()->Paciente), 1); });
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

namespace autoriaconta {

// Expects a row in inter2, since FATURANO, FATURAGLOSA and TRATAMENTO are read from it directly.
// Lines are separated by carriage returns, and each optional part carries its own leading one, so
// a part that is absent leaves no blank line.
QString TextoTratamento(db::Query* inter2, int cps)
{
    const QString inclusao = autoriaUsuario(autoriaCampo(inter2, "USER1"));
    const QString usuario2 = autoriaCampo(inter2, "USER2");
    QString lote;
    QString notaFiscal;
    const int fatura = inter2->fieldByName(QStringLiteral("FATURANO"))->asInteger();
    if (fatura > 0) {
        notaFiscal = autoriaValor(QStringLiteral("SELECT NOTAFISCAL FROM FECHAMENTO WHERE SEQUENCIA = :SEQUENCIA AND NOTAFISCAL IS NOT NULL"),
                                  {{QStringLiteral("SEQUENCIA"), fatura}});
        lote = QStringLiteral("\rFatura: ") + QString::number(fatura);
    }
    const int glosa = inter2->fieldByName(QStringLiteral("FATURAGLOSA"))->asInteger();
    // Appended to the invoice text: invoice 120 with denial 7 gives "Fatura: 120" and "Glosa: 7"
    // on separate lines, and a denial without an invoice stands alone.
    if (glosa > 0) lote += QStringLiteral("\rGlosa: ") + QString::number(glosa);
    // The holder of the paper record: the newest protocol of the treatment.
    const QString dono = autoriaValor(QStringLiteral("SELECT FIRST 1 PROPRIETARIO FROM CPSPROTOCOLO WHERE CODIGOCPS = :CPS AND TRATAMENTO = :TRATAMENTO "
                                                     "ORDER BY DATA DESC"),
                                      {{QStringLiteral("CPS"), cps}, {QStringLiteral("TRATAMENTO"), inter2->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger()}});
    const QString nomeDono = autoriaUsuario(dono);
    // The test is on the code, not on the name: a protocol whose owner is not found still shows
    // the label, with nothing after it.
    const QString textoDono = dono.isEmpty() ? QString() : QStringLiteral("\rResponsável pelo prontuário: ") + nomeDono;
    QString texto = QStringLiteral("Responsável pela inclusão:") + inclusao + QStringLiteral("\rData da Inclusão:") + autoriaCampo(inter2, "DATA1");
    if (!usuario2.isEmpty())
        texto += QStringLiteral("\rResponsável pela Ult. Alteração:") + autoriaUsuario(usuario2) + QStringLiteral("\rData da Alteração :") +
                 autoriaCampo(inter2, "DATA2") + lote + QStringLiteral("\rNota Fiscal: ") + notaFiscal;
    return texto + textoDono;
}

void MostraTratamento()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    // The admission code is taken from the treatment row itself, so the protocol search matches
    // the treatment on display.
    const int cps = parte->fieldByName(QStringLiteral("CODIGOINT"))->asInteger();
    ExibeMensagem(TextoTratamento(parte, cps), 1);
}

QString TextoPaciente(db::Query* paciente)
{
    // Pairs of output key and patient column; the order here is the order of the lines in the box.
    static const std::pair<const char*, const char*> itens[] = {
        {"gender", "SEXO"}, {"phone", "CELULAR"}, {"birth_date", "NASC"}, {"name", "A_NOME"},
        {"cpf", "A_CPF"},   {"email", "EMAIL"},   {"client_id", "CODIGOPAC"},
    };
    QStringList linhas{QStringLiteral("{")};
    for (const auto& [chave, campo] : itens) {
        QString valor = autoriaCampo(paciente, campo);
        // The first ten characters are the day: "05/03/1980 00:00:00" becomes "05/03/1980".
        if (QLatin1String(campo) == QLatin1String("NASC")) valor = valor.left(10);
        // Values are inserted as they are, without escaping, and every item ends with a comma, the
        // last one included; the text is meant for display.
        linhas << QStringLiteral("    \"%1\":\"%2\", ").arg(QLatin1String(chave), valor);
    }
    linhas << QStringLiteral("}");
    return linhas.join(QLatin1Char('\r'));
}

void LigaNotaTotais(TCad_CPS* janela)
{
    auto* totais = janela->findChild<QLabel*>(QStringLiteral("w_Total"));
    // The note needs a box layout around the totals; with no w_Total label, or another kind of
    // layout, the window is left without it.
    auto* lay = totais && totais->parentWidget() ? qobject_cast<QBoxLayout*>(totais->parentWidget()->layout()) : nullptr;
    if (!lay) return;
    auto* nota = new QLabel(QStringLiteral("* Valor liquido s/ Desconto nos itens"), totais->parentWidget());
    nota->setObjectName(QStringLiteral("Label96"));
    nota->setCursor(Qt::PointingHandCursor);
    nota->setToolTip(QStringLiteral("Dados do paciente"));
    // The filter is a child of the note, so it is deleted together with it.
    nota->installEventFilter(new AutoriaCliqueNota(nota));
    // One past the index of the totals puts the note directly after them.
    lay->insertWidget(lay->indexOf(totais) + 1, nota);
}

}  // namespace autoriaconta
