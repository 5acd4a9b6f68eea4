#include "ui/base/Observer.h"
#include "ui/base/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Call {
    std::string who;
    Subject* subject;
    std::int32_t message;
    std::intptr_t param;
    bool operator==(const Call&) const = default;
};

using Log = std::vector<Call>;

// Records every call in a shared log and can act from inside update.
class Recorder : public Observer {
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void update(Subject* s, std::int32_t m, std::intptr_t p) override
    {
        log_.push_back({name_, s, m, p});
        if (onUpdate)
            onUpdate(s, m);
    }
    std::function<void(Subject*, std::int32_t)> onUpdate;

private:
    std::string name_;
    Log& log_;
};

std::vector<std::string> names(const Log& log)
{
    std::vector<std::string> out;
    for (const auto& c : log)
        out.push_back(c.who);
    return out;
}

} // namespace

TEST(Subject, AttachDetachKeepOrderAndRefuseRepeats)
{
    Log log;
    Recorder a("a", log), b("b", log), c("c", log), stranger("x", log);
    Subject s;
    EXPECT_TRUE(s.attach(&a));
    EXPECT_FALSE(s.attach(&a));
    EXPECT_TRUE(s.attach(&b));
    EXPECT_TRUE(s.attach(&c));
    EXPECT_EQ(s.detach(&stranger), nullptr);
    EXPECT_EQ(s.observers().size(), 3u);
    EXPECT_EQ(s.detach(&b), &b);
    EXPECT_EQ(s.detach(&b), nullptr);

    s.notify(7, 42);
    EXPECT_EQ(log, (Log{{"a", &s, 7, 42}, {"c", &s, 7, 42}}));
    s.detach(&a);
    s.detach(&c);
}

TEST(Subject, SenderIsPassedOnAndMuteDropsMessages)
{
    Log log;
    Recorder a("a", log);
    Subject s, origin;
    s.attach(&a);

    s.notify(3, 0, &origin);
    ++s.muteCount;
    ++s.muteCount;  // nests
    s.notify(4, 0);
    --s.muteCount;
    s.notify(5, 0);
    --s.muteCount;
    s.notify(6, 9);
    EXPECT_EQ(log, (Log{{"a", &origin, 3, 0}, {"a", &s, 6, 9}}));
    s.detach(&a);
}

TEST(Subject, DestructionTellsObserversInOrderUnlessMuted)
{
    Log log;
    Recorder a("a", log), b("b", log);
    auto s = std::make_unique<Subject>();
    Subject* raw = s.get();
    s->attach(&a);
    s->attach(&b);
    s.reset();
    EXPECT_EQ(log, (Log{{"a", raw, Subject::kDestroyed, 0}, {"b", raw, Subject::kDestroyed, 0}}));

    log.clear();
    s = std::make_unique<Subject>();
    s->attach(&a);
    s->muteCount = 1;
    s.reset();
    s = std::make_unique<Subject>();  // no observers: no calls either
    s.reset();
    EXPECT_TRUE(log.empty());
}

// Observers that change the list while a walk runs: the walk calls those
// that were attached when it began and are still attached, once, in order.
TEST(Subject, ListChangesDuringNotification)
{
    struct Case {
        const char* name;
        // What observer "a" (first of a, b, c) does on message 1 of notify.
        std::function<void(Subject&, Recorder& a, Recorder& b, Recorder& c, Recorder& d)> act;
        std::vector<std::string> firstWalk;
        std::vector<std::string> secondWalk;
    };
    const Case cases[] = {
        {"a detaches itself", [](Subject& s, Recorder& a, Recorder&, Recorder&, Recorder&) { s.detach(&a); },
         {"a", "b", "c"}, {"b", "c"}},
        {"a detaches a later one", [](Subject& s, Recorder&, Recorder& b, Recorder&, Recorder&) { s.detach(&b); },
         {"a", "c"}, {"a", "c"}},
        {"a attaches a new one", [](Subject& s, Recorder&, Recorder&, Recorder&, Recorder& d) { s.attach(&d); },
         {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"a detaches all", [](Subject& s, Recorder& a, Recorder& b, Recorder& c, Recorder&) {
             s.detach(&a); s.detach(&b); s.detach(&c);
         }, {"a"}, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Log log;
        Recorder a("a", log), b("b", log), c("c", log), d("d", log);
        Subject s;
        s.attach(&a);
        s.attach(&b);
        s.attach(&c);
        bool done = false;
        a.onUpdate = [&](Subject*, std::int32_t m) {
            if (m == 1 && !done) {
                done = true;
                tc.act(s, a, b, c, d);
            }
        };
        s.notify(1, 0);
        EXPECT_EQ(names(log), tc.firstWalk);
        log.clear();
        s.notify(2, 0);
        EXPECT_EQ(names(log), tc.secondWalk);
        for (Recorder* r : {&a, &b, &c, &d})
            s.detach(r);
    }
}

TEST(Subject, ObserverDestroyedByAnEarlierOneIsNotCalled)
{
    Log log;
    Recorder a("a", log);
    auto b = std::make_unique<Recorder>("b", log);
    Subject s;
    s.attach(&a);
    s.attach(b.get());
    a.onUpdate = [&](Subject*, std::int32_t) {
        if (b) {
            s.detach(b.get());
            b.reset();
        }
    };
    s.notify(5, 0);
    EXPECT_EQ(names(log), std::vector<std::string>{"a"});
    s.detach(&a);
}

// A class both subject and observer forwards what it hears on behalf of the
// subject where the change began.
TEST(Subject, ForwardingModel)
{
    struct Model : Subject, Observer {
        void update(Subject* s, std::int32_t m, std::intptr_t p) override
        {
            if (m != Subject::kDestroyed)
                notify(m, p, s);
        }
    };
    Log log;
    Recorder view("view", log);
    Subject source;
    Model model;
    source.attach(&model);
    model.attach(&view);
    source.notify(12, 34);
    EXPECT_EQ(log, (Log{{"view", &source, 12, 34}}));
    source.detach(&model);
    model.detach(&view);
}
