-- wrk script for the backend's logins. Arguments after "--": MODE [IDS]
--   new        every request a new player (CreateAccount, ids never seen before)
--   seed       players ret-0 .. ret-(IDS-1), in turn (run once before "returning")
--   returning  a random one of those players, without CreateAccount
local mode, ids, counter, prefix = "new", 2000, 0, ""

function init(args)
  mode = args[1] or mode
  ids = tonumber(args[2] or ids)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
  prefix = string.format("new-%d-%d", os.time(), math.random(1, 1e9))
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  local id, create
  if mode == "new" then
    id, create = prefix .. "-" .. counter, "true"
  elseif mode == "seed" then
    id, create = "ret-" .. (counter % ids), "true"
  else
    id, create = "ret-" .. math.random(0, ids - 1), "false"
  end
  return wrk.format(nil, "/Client/LoginWithCustomID", nil,
    '{"TitleId":"KEEPF","CustomId":"' .. id .. '","CreateAccount":' .. create .. '}')
end

done = dofile(os.getenv("KFB_BENCH_DIR") .. "/report.lua")
