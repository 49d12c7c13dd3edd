#include "inpatient_record/PaginaCurativo.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <vector>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "wound_care/MapaCorporal.h"
#include "wound_care/TextoCurativo.h"

namespace {

// The region code a row holds as text ("7"); 0 when it is not one of 1 to 110.
int pagCurativoCodigo(db::Query* q)
{
    const QString texto = regra::tx(q, "PARTEDOCORPO").trimmed();
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    if (!ok || codigo < mapacorporal::primeiraRegiao || codigo > mapacorporal::ultimaRegiao) return 0;
    return codigo;
}

QTextEdit* pagCurativoTexto(QTabWidget* paginas, const char* nome, const QString& titulo)
{
    auto* t = new QTextEdit(paginas);
    t->setObjectName(QLatin1String(nome));
    t->setReadOnly(true);
    paginas->addTab(t, titulo);
    return t;
}

}  // namespace

TPaginaCurativo::TPaginaCurativo(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent)
    : QWidget(parent), m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("TabCurativo"));
    setProperty("semEvolucao", true);
    TSGBD& s = *SGBD();
    PELEGRUPO_INFO = new db::Query(s.Fatura, transacao, this);
    PELEGRUPO_INFO->setObjectName(QStringLiteral("PELEGRUPO_INFO"));
    // The newest record of the attendance only.
    PELEGRUPO_INFO->setSql(QStringList{QStringLiteral("SELECT FIRST 1 INDICE, A_MEDICOS, CODIGOCPS, DATA, A_PACIENTE, USER1, DATAUSER1, USER2, DATAUSER2"),
                                       QStringLiteral("FROM PELEGRUPO_INFO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                       QStringLiteral("ORDER BY INDICE"), QStringLiteral("DESC")});
    Pelegrupo = new db::Query(s.Fatura, transacao, this);
    Pelegrupo->setObjectName(QStringLiteral("Pelegrupo"));
    Pelegrupo->setSql(QStringList{QStringLiteral("Select  *"), QStringLiteral("from PELEGRUPO C"), QStringLiteral("WHERE C.PELE = :INDICE"),
                                  QStringLiteral("ORDER BY C.INDICE"), QStringLiteral("DESC")});
    Pelegrupo->addCalculatedField(QStringLiteral("NomeParteCorpo"), db::FieldType::String, mapacorporal::tamanhoNome);
    Pelegrupo->onCalcFields = [](db::Query& q) {
        const int codigo = pagCurativoCodigo(&q);
        regra::poe(&q, "NomeParteCorpo", codigo ? mapacorporal::nomeCampo(codigo) : QString());
    };

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    Mapa = new TMapaCorporal(this);
    Mapa->setObjectName(QStringLiteral("PageControl8"));
    Mapa->setSomenteLeitura(true);
    Mapa->setMinimumWidth(300);
    Mapa->setMaximumWidth(360);
    layout->addWidget(Mapa);
    auto* direita = new QVBoxLayout;
    Cabecalho = new QLabel(this);
    Cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    Cabecalho->setFrameShape(QFrame::Panel);
    Cabecalho->setAlignment(Qt::AlignCenter);
    QFont f = Cabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Cabecalho->setFont(f);
    Cabecalho->setMinimumHeight(28);
    direita->addWidget(Cabecalho);
    PageControl9 = new QTabWidget(this);
    PageControl9->setObjectName(QStringLiteral("PageControl9"));
    TextoLesao = pagCurativoTexto(PageControl9, "TabSheet8", QStringLiteral("Tipo de Lesão"));
    TextoCaracteristica = pagCurativoTexto(PageControl9, "TabSheet9", QStringLiteral("Caracteristica da Lesão"));
    TextoPrescricao = pagCurativoTexto(PageControl9, "TabSheet16", QStringLiteral("Prescrição"));
    Observacao = pagCurativoTexto(PageControl9, "TabSheet21", QStringLiteral("Observação"));
    direita->addWidget(PageControl9, 1);
    layout->addLayout(direita, 1);
}

TPaginaCurativo::~TPaginaCurativo() = default;

void TPaginaCurativo::abre()
{
    Pelegrupo->close();
    PELEGRUPO_INFO->close();
    // An empty header selects nothing.
    PELEGRUPO_INFO->setParam(QStringLiteral("CODIGOCPS"), m_atendimento().trimmed().toLongLong());
    PELEGRUPO_INFO->open();
    Pelegrupo->setParam(QStringLiteral("INDICE"), PELEGRUPO_INFO->isEmpty() ? QVariant(0) : QVariant(regra::inteiro(PELEGRUPO_INFO, "INDICE")));
    Pelegrupo->open();
    AtualizaMapaCorporal();
}

void TPaginaCurativo::fecha()
{
    Pelegrupo->close();
    PELEGRUPO_INFO->close();
}

void TPaginaCurativo::AtualizaMapaCorporal()
{
    Mapa->LimpaMapaCorporal();
    if (Pelegrupo->active()) {
        for (Pelegrupo->first(); !Pelegrupo->eof(); Pelegrupo->next())
            if (const int codigo = pagCurativoCodigo(Pelegrupo)) Mapa->MarcaRegiaoMapaCorporal(codigo);
        // The pass ends on the last row: the record's oldest wound is the current one.
        if (!Pelegrupo->isEmpty()) Pelegrupo->last();
    }
    mostraAtual();
}

int TPaginaCurativo::regiaoAtual() const
{
    if (!Pelegrupo->active() || Pelegrupo->isEmpty()) return 0;
    return pagCurativoCodigo(Pelegrupo);
}

void TPaginaCurativo::mostraAtual()
{
    Mapa->ApagaDestaqueMapaCorporal();
    const bool temLinha = Pelegrupo->active() && !Pelegrupo->isEmpty();
    Cabecalho->setText(temLinha ? regra::tx(Pelegrupo, "NomeParteCorpo") : QString());
    if (const int codigo = regiaoAtual()) Mapa->DestacaRegiao(codigo);
    if (!temLinha) {
        TextoLesao->clear();
        TextoCaracteristica->clear();
        TextoPrescricao->clear();
        Observacao->clear();
        return;
    }
    const curativo::Coluna coluna = [this](const char* nome) -> QString {
        db::Field* f = Pelegrupo->findField(QLatin1String(nome));
        if (!f || f->isNull()) return QString();
        return f->asString();
    };
    // The description up to the wound's characteristics is its type; the rest, its characteristics.
    std::vector<curativo::LinhaDescricao> tipo = curativo::descricao(coluna);
    std::vector<curativo::LinhaDescricao> caracteristica;
    const auto inicio = std::find_if(tipo.begin(), tipo.end(), [](const curativo::LinhaDescricao& l) {
        return l.texto.trimmed() == QStringLiteral("CARACTERISTICAS DA LESÃO");
    });
    caracteristica.assign(inicio, tipo.end());
    tipo.erase(inicio, tipo.end());
    TextoLesao->setHtml(curativo::descricaoHtml(tipo));
    TextoCaracteristica->setHtml(curativo::descricaoHtml(caracteristica));
    TextoPrescricao->setPlainText(curativo::textoPrescricao(coluna).join(QLatin1Char('\n')));
    Observacao->setPlainText(regra::tx(Pelegrupo, "OBSERVACAO"));
}
