#pragma once

#include "support/ModelHarness.h"
#include "support/TestEnvironment.h"

#include <QObject>

#include <memory>

// A test object whose every test function starts on a fresh model over the
// harness's doubles, in the fixed test environment. Subclasses add their own
// set-up through the hooks rather than by hiding init() or cleanup().
class ModelTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ModelHarness> h;
    std::unique_ptr<AppModel> model;

    // Before the model is made: the place to change the harness.
    virtual void prepareHarness() {}
    // After the model is made.
    virtual void setUp() {}
    // Before the model goes: whatever watches it must go first.
    virtual void tearDown() {}

    // Releases held requests and waits until nothing is in flight and the
    // model is idle, so no work outlives it; false when that does not happen.
    bool settle()
    {
        h->transport->releaseAll();
        return QTest::qWaitFor([this] { return h->transport->inFlight() == 0 && !model->loading(); });
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::fix(); }
    void init()
    {
        h = std::make_unique<ModelHarness>();
        prepareHarness();
        model = h->make();
        setUp();
    }
    void cleanup()
    {
        tearDown();
        model.reset();
        h.reset();
    }
};
